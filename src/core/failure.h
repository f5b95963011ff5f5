#pragma once
// A platform operation that failed: a file, a picture, a sound. Handlers let it
// escape; the window layer's guard shows its text in the application's error
// box and the program goes on with the next event.

#include <stdexcept>
#include <string>

namespace dpu {

class Failure : public std::runtime_error {
public:
    // message: UTF-8, without the closing full stop (the error box adds it).
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace dpu
