#pragma once
// The application object: creates windows into their global references and
// runs the message loop. Windows live until the program ends.

#include "toolkit/form.h"

#include <vector>

namespace tk {

class Application {
public:
    // Fonts and the window icon; call once the QApplication exists.
    static void initialise();

    // Creates a window, sets its global reference, then runs its creation
    // handler: so the handler and every later one can reach it by the reference.
    template <class T>
    static T* createForm(T*& reference)
    {
        auto* form = new T();
        reference = form;
        adopt(form);
        form->create();
        return form;
    }

    // Shows the main window and dispatches events until it is closed; then
    // destroys every window.
    static int run(Form* mainForm);

    // Destroys every window made by createForm (tests call it between cases).
    static void destroyForms();

    // Keeps a window made elsewhere until the program ends.
    static void adopt(Form* form);
};

}  // namespace tk
