// The shape shared by the settings document and its sections: entries kept in the
// order in which each name first appeared, found through a hash index of the
// normalised name. Entries live in a deque and are never removed, so references to
// them stay valid while more are appended.
#pragma once

#include "settings/SettingsText.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

template <typename Value> class SettingsNameMap {
public:
    using Entry = std::pair<std::string, Value>;

    // The value under the normalised name, appended default-constructed when the name is new.
    Value& operator[](const std::string& name) {
        std::string normalised = settings::normaliseName(name);
        const auto found = index.find(normalised);
        if (found != index.end()) {
            return items[found->second].second;
        }
        index.emplace(normalised, items.size());
        items.emplace_back(std::move(normalised), Value());
        return items.back().second;
    }

    // Look-up without adding anything: nullptr when the name is not there.
    const Value* find(const std::string& name) const {
        const auto found = index.find(settings::normaliseName(name));
        return found == index.end() ? nullptr : &items[found->second].second;
    }

    const std::deque<Entry>& entries() const { return items; }
    std::size_t size() const { return items.size(); }

private:
    std::deque<Entry> items;
    std::unordered_map<std::string, std::size_t> index;
};
