// What one line of the settings file is.
#pragma once

enum class LineKind {
    Empty = 0,    // nothing left after trimming
    Comment = 1,  // starts with ';'
    Section = 2,  // "[name]"
    KeyValue = 3, // "key = value"
    Other = 4,    // anything else; ignored
};
