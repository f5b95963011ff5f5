#pragma once
// A results record as the program fills one, for the tests that write logs.

#include "core/result_record.h"

#include <QString>

#include <cstdint>

namespace recordtest {

inline dpu::TResultRecord resultRecord(const QString& name, const QString& group, const QString& date,
                                       const QString& kind, int score)
{
    dpu::TResultRecord r;
    r.setTraineeName(name);
    r.setTraineeGroup(group);
    r.setControlDate(date);
    r.setControlKind(kind);
    r.Score = static_cast<std::uint8_t>(score);
    return r;
}

}  // namespace recordtest
