// One section of the settings file: keys (case- and white-space-insensitive) and
// their value texts, in the order in which each key first appeared.
#pragma once

#include "settings/SettingsNameMap.h"

#include <string>

class SettingsSection {
public:
    using Entry = SettingsNameMap<std::string>::Entry;

    // The value text under the key, appended empty when the key is new; assigning through
    // the reference replaces the value in place.
    std::string& operator[](const std::string& key) { return values[key]; }
    // Look-up without adding anything: nullptr when the key is not there.
    const std::string* find(const std::string& key) const { return values.find(key); }

    const std::deque<Entry>& entries() const { return values.entries(); }
    std::size_t size() const { return values.size(); }

private:
    SettingsNameMap<std::string> values;
};
