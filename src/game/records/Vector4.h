/*
 * Holds four floats, all zero by default, and lists them by name for the record code.
 */
#pragma once
// Four floats, one row of a difficulty table.

#include "platform/json/RecordFields.h"

// As the only row of a difficulty table, {5, 10, 3, 7} gives 7 colours on level 12, 5 on level 13
// and nothing on level 9.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

template <>
struct Records::Description<Vector4> {
    static const RecordType<Vector4>& Get() {
        static const RecordType<Vector4> type{"Vector4",
                                              {
                                                  Member("x", &Vector4::x),
                                                  Member("y", &Vector4::y),
                                                  Member("z", &Vector4::z),
                                                  Member("w", &Vector4::w),
                                              }};
        return type;
    }
};
