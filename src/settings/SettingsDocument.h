// The whole settings file: sections (names case- and white-space-insensitive) in the
// order in which each name first appeared.
#pragma once

#include "settings/SettingsNameMap.h"
#include "settings/SettingsSection.h"

#include <string>

class SettingsDocument {
public:
    using Entry = SettingsNameMap<SettingsSection>::Entry;

    // The section under the name, appended empty when the name is new.
    SettingsSection& operator[](const std::string& name) { return sections[name]; }
    // Look-up without adding anything: nullptr when the section is not there.
    const SettingsSection* find(const std::string& name) const { return sections.find(name); }

    const std::deque<Entry>& entries() const { return sections.entries(); }
    std::size_t size() const { return sections.size(); }

private:
    SettingsNameMap<SettingsSection> sections;
};
