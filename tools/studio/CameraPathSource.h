// The camera path's source file, src/demo/CameraPath.cpp, as the studio reads and writes it:
// its three key tables become keys to edit, and everything else of the file is kept as it
// is, so that writing back what was read gives the same bytes. A key's time may name a cue
// of Sync.h (read from the same folder); a third field names an easing other than the
// file's pathEasing. Anything in a table that is not of that form makes the file one the
// studio does not edit.
#pragma once

#include "CameraPathKeys.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ev::studio {

class CameraPathSource {
public:
    // The file under a checkout: src/demo/CameraPath.cpp below `checkout`.
    static std::string pathIn(const std::string& checkout);

    // nullopt with `error` naming the file (and the line) when it cannot be read as a path.
    static std::optional<CameraPathSource> load(const std::string& path, std::string& error);
    // From text: `path` only names it in errors; `cues` are the cue times by name.
    static std::optional<CameraPathSource> parse(const std::string& path, const std::string& text,
                                                 const std::map<std::string, double>& cues,
                                                 std::string& error);
    // The cues of a Sync.h text: name to scene seconds.
    static std::map<std::string, double> parseCues(const std::string& text);

    const std::string& getPath() const { return path; }
    const CameraPathKeys& getKeys() const { return keys; }
    std::int32_t getDefaultEasing() const { return defaultEasing; }

    // The file's text with the tables holding `edited`; empty with `error` set when a key
    // cannot be written (a time or value that is not a finite number).
    std::string text(const CameraPathKeys& edited, std::string& error) const;
    // Writes text(edited) to the file (through a file beside it, renamed over it).
    bool save(const CameraPathKeys& edited, std::string& error) const;

    // A number as the file writes one: the shortest digits that read back to the same value,
    // always with a decimal point or an exponent ("31.0", "13.385", "-4527.847").
    static std::string number(double value);
    static std::string number(float value);

private:
    struct Table {
        size_t open = 0;               // the line "const VectorKey positionKeys[] = {"
        size_t close = 0;              // its "};"
        std::vector<std::string> tail; // comment lines after the last key
    };

    bool readTable(PathTrack track, size_t open, std::string& error);
    std::optional<PathKey> readKey(PathTrack track, const std::string& line, std::string& error) const;
    static bool readValue(PathTrack track, const std::string& text, glm::vec3& value);
    std::string keyLine(PathTrack track, const PathKey& key, std::string& error) const;
    std::string timeText(const PathKey& key) const;

    std::string path;
    std::vector<std::string> lines;
    std::string eol = "\n";
    bool finalEol = true;
    std::map<std::string, double> cues;
    std::int32_t defaultEasing = 0;
    std::array<Table, CameraPathKeys::kTracks> tables;
    CameraPathKeys keys;
};

} // namespace ev::studio
