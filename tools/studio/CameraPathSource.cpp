// The camera path's source file read and written in its own form.
#include "CameraPathSource.h"

#include "EasingNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace ev::studio {

namespace {
namespace fs = std::filesystem;

// Both arrays are indexed by PathTrack, so their order must follow the enum.
const char* const kTableNames[CameraPathKeys::kTracks] = {"positionKeys", "rotationKeys", "fieldOfViewKeys"};
const char* const kTableTypes[CameraPathKeys::kTracks] = {"VectorKey", "VectorKey", "FloatKey"};

// Captures type and name. The brace must end the line, so a table with its first key on the
// opening line is not recognised.
const std::regex kTableOpen(R"(^\s*const\s+(\w+)\s+(\w+)\[\]\s*=\s*\{\s*$)");
const std::regex kTableClose(R"(^\s*\};\s*$)");
const std::regex kCommentOrBlank(R"(^\s*(//.*)?$)");
const std::regex
    kPathEasing(R"(^\s*constexpr\s+Easing\s+pathEasing\s*=\s*(?:ev::animation::)?(?:Easing::)?(\w+)\s*;)");
// {time, value[, easing]}, with an optional comment after it.
const std::regex
    kKey(R"(^(\s*)\{\s*([^,{}]+?)\s*,\s*(\{[^{}]*\}|[^,{}]+?)\s*(?:,\s*([\w:]+)\s*)?\}\s*,?\s*(//.*)?$)");
const std::regex kCueTime(R"(^(k\w+)\.seconds$)");
// Has no f suffix and no leading plus, as times are written as plain doubles.
const std::regex kNumber(R"(^-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?$)");
const std::regex kFloat(R"(^(-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?)(f?)$)");
const std::regex kVector(R"(^\{\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s]+)\s*\}$)");
const std::regex kEasing(R"(^(?:ev::animation::)?(?:Easing::)?(\w+)$)");
// Captures a cue's name and its first member, which is taken as the seconds.
const std::regex kCue(R"(constexpr\s+Cue\s+(k\w+)\s*\{\s*([-+0-9.eE]+)\s*,)");

// Binary mode keeps the carriage returns that parse needs to recognise the file's line ending.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

// A float literal as the compiler reads it: with the suffix a float directly, without it a
// double narrowed to float.
std::optional<float> floatLiteral(const std::string& text) {
    std::smatch m;
    if (!std::regex_match(text, m, kFloat)) {
        return std::nullopt;
    }
    const std::string digits = m[1].str();
    if (m[2].length() > 0) {
        return std::strtof(digits.c_str(), nullptr);
    }
    return static_cast<float>(std::strtod(digits.c_str(), nullptr));
}

// to_chars gives the fewest digits that read back as the same value. A whole number gets ".0", so
// that keyLine can append an f: 35 becomes "35.0", while "1e+20" is left alone. Infinities and NaN
// must be refused before, as keyLine does.
template <typename T> std::string shortest(T value) {
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    std::string s(text, result.ptr);
    if (s.find_first_of(".e") == std::string::npos) {
        s += ".0";
    }
    return s;
}

// `line` counts from 0 and the message from 1, so index 11 prints as ":12: ".
std::string where(const std::string& path, size_t line) {
    return path + ":" + std::to_string(line + 1) + ": ";
}

} // namespace

std::string CameraPathSource::pathIn(const std::string& checkout) {
    return (fs::path(checkout) / "src" / "demo" / "CameraPath.cpp").string();
}

std::string CameraPathSource::number(double value) {
    return shortest(value);
}

std::string CameraPathSource::number(float value) {
    return shortest(value);
}

// Searches the whole text rather than line by line. If a name occurs twice, the later one wins.
std::map<std::string, double> CameraPathSource::parseCues(const std::string& text) {
    std::map<std::string, double> cues;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kCue); it != std::sregex_iterator(); ++it) {
        cues[(*it)[1].str()] = std::strtod((*it)[2].str().c_str(), nullptr);
    }
    return cues;
}

// Sync.h is expected in the same directory as `path`. On failure the result is empty and `error`
// says why.
std::optional<CameraPathSource> CameraPathSource::load(const std::string& path, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    const std::string syncPath = (fs::path(path).parent_path() / "Sync.h").string();
    std::string sync;
    if (!readFile(syncPath, sync)) {
        error = "cannot read " + syncPath + ", whose cues " + path + " names";
        return std::nullopt;
    }
    return parse(path, text, parseCues(sync), error);
}

std::optional<CameraPathSource> CameraPathSource::parse(const std::string& path, const std::string& text,
                                                        const std::map<std::string, double>& cues,
                                                        std::string& error) {
    CameraPathSource source;
    source.path = path;
    source.cues = cues;
    const size_t firstEnd = text.find('\n');
    // The first line break decides for the whole file, both for the splitting here and for joining
    // in text. The firstEnd > 0 test guards the look at the character before it.
    source.eol = firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
    source.finalEol = text.size() >= source.eol.size() &&
                      text.compare(text.size() - source.eol.size(), source.eol.size(), source.eol) == 0;
    // A line ending at the very end adds no empty line: "a\nb\n" gives two lines, and finalEol
    // remembers the rest for text.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(source.eol, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        source.lines.push_back(text.substr(start, end - start));
        start = end + source.eol.size();
    }

    // Must be set before a table is read, because readKey gives defaultEasing to keys that name no
    // curve.
    std::optional<std::int32_t> easing;
    std::array<bool, CameraPathKeys::kTracks> found{};
    for (size_t i = 0; i < source.lines.size(); ++i) {
        std::smatch m;
        if (!easing && std::regex_search(source.lines[i], m, kPathEasing)) {
            easing = EasingNames::idOf(m[1].str());
            if (!easing) {
                error = where(path, i) + "pathEasing is no easing curve known here: " + m[1].str();
                return std::nullopt;
            }
            source.defaultEasing = *easing;
            continue;
        }
        // Other lines need no handling: they stay in `lines` and text copies them through.
        if (!std::regex_match(source.lines[i], m, kTableOpen)) {
            continue;
        }
        for (int t = 0; t < CameraPathKeys::kTracks; ++t) {
            if (m[2].str() != kTableNames[t]) {
                continue;
            }
            if (!easing) {
                error = where(path, i) + "the key tables come before pathEasing, which they need";
                return std::nullopt;
            }
            if (found[t] || m[1].str() != kTableTypes[t]) {
                error = where(path, i) + (found[t] ? "a second table " : "a table of another type: ") +
                        kTableNames[t];
                return std::nullopt;
            }
            found[t] = true;
            if (!source.readTable(static_cast<PathTrack>(t), i, error)) {
                return std::nullopt;
            }
            // Continues at the closing line, so the keys just read are not scanned again.
            i = source.tables[t].close;
        }
    }
    // All three tables are required, because text uses the open and close lines of each one.
    for (int t = 0; t < CameraPathKeys::kTracks; ++t) {
        if (!found[t]) {
            error = path + ": no table " + kTableNames[t] + " (as \"const " + kTableTypes[t] + " " +
                    kTableNames[t] + "[] = {\")";
            return std::nullopt;
        }
    }
    return source;
}

// Comment and blank lines are held back until the next key and become its `before`; those after
// the last key become the table's tail. A key that is moved or deleted in the studio therefore
// takes the lines above it along.
bool CameraPathSource::readTable(PathTrack track, size_t open, std::string& error) {
    Table& table = tables[static_cast<size_t>(track)];
    table.open = open;
    std::vector<std::string> comments;
    for (size_t i = open + 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (std::regex_match(line, kTableClose)) {
            table.close = i;
            table.tail = comments;
            return true;
        }
        if (std::regex_match(line, kCommentOrBlank)) {
            comments.push_back(line);
            continue;
        }
        std::optional<PathKey> key = readKey(track, line, error);
        if (!key) {
            // readKey knows only the line's text, so the file and line number are put in front
            // here.
            error = where(path, i) + error;
            return false;
        }
        key->written.before = std::move(comments);
        // A moved-from vector has no guaranteed content, so it is emptied before it collects
        // again.
        comments.clear();
        keys.of(track).push_back(*key);
    }
    error = where(path, open) + "the table has no end (\"};\")";
    return false;
}

// The groups of kKey are indent, time, value, easing and comment. "    {2.5, {0.0f, 1.5f, 4.0f}},
// // start" gives four spaces, "2.5", "{0.0f, 1.5f, 4.0f}", no easing and "// start".
std::optional<PathKey> CameraPathSource::readKey(PathTrack track, const std::string& line,
                                                 std::string& error) const {
    std::smatch m;
    if (!std::regex_match(line, m, kKey)) {
        error = "not a key of the form {time, value}: " + line;
        return std::nullopt;
    }
    PathKey key;
    const std::string time = m[2].str();
    std::smatch cue;
    if (std::regex_match(time, cue, kCueTime)) {
        const auto known = cues.find(cue[1].str());
        if (known == cues.end()) {
            error = "no cue " + cue[1].str() + " in Sync.h";
            return std::nullopt;
        }
        // Keeps both the name and its seconds, so that timeText can later tell whether the key
        // still sits on the cue.
        key.cue = known->first;
        key.time = known->second;
    } else if (std::regex_match(time, kNumber)) {
        key.time = std::strtod(time.c_str(), nullptr);
    } else {
        error = "a time that is neither a number nor a cue's seconds: " + time;
        return std::nullopt;
    }
    if (!readValue(track, m[3].str(), key.value)) {
        error = std::string("not a ") +
                (track == PathTrack::FieldOfView ? "float" : "vector of three floats") + ": " + m[3].str();
        return std::nullopt;
    }
    key.easing = defaultEasing;
    if (m[4].matched) {
        std::smatch name;
        const std::string text = m[4].str();
        const std::optional<std::int32_t> id =
            std::regex_match(text, name, kEasing) ? EasingNames::idOf(name[1].str()) : std::nullopt;
        // The name pathEasing also fits the pattern of a curve but is the file's own constant, so
        // it is let through and stands for defaultEasing.
        if (!id && text != "pathEasing") {
            error = "no easing curve " + text;
            return std::nullopt;
        }
        key.easing = id ? *id : defaultEasing;
    }
    // Records the values just read beside the line, which makes the key unchanged() until an edit.
    // The initialisers follow the field order of Written; `before` stays empty until readTable
    // fills it.
    key.written = {line, m[1].str(), m[5].str(), {}, key.time, key.value, key.easing, key.cue};
    return key;
}

// On false `value` may be partly filled; readKey then drops the whole key.
bool CameraPathSource::readValue(PathTrack track, const std::string& text, glm::vec3& value) {
    if (track == PathTrack::FieldOfView) {
        const std::optional<float> f = floatLiteral(text);
        value = glm::vec3(f.value_or(0.0f), 0.0f, 0.0f);
        return f.has_value();
    }
    std::smatch m;
    if (!std::regex_match(text, m, kVector)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        const std::optional<float> f = floatLiteral(m[c + 1].str());
        if (!f) {
            return false;
        }
        value[c] = *f;
    }
    return true;
}

// The name is written only while the time equals the cue's exactly. A key dragged off its cue gets
// a plain number, as does one without a cue, since no such name is in the map.
std::string CameraPathSource::timeText(const PathKey& key) const {
    const auto cue = cues.find(key.cue);
    if (cue != cues.end() && cue->second == key.time) {
        return key.cue + ".seconds";
    }
    return number(key.time);
}

// An untouched key returns its line word for word, odd spacing included. An empty result means
// failure, with `error` set.
std::string CameraPathSource::keyLine(PathTrack track, const PathKey& key, std::string& error) const {
    if (key.unchanged()) {
        return key.written.line;
    }
    const glm::vec3& v = key.value;
    // Infinity and NaN have no literal that the source could hold.
    if (!std::isfinite(key.time) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        error =
            std::string("a key of the ") + CameraPathKeys::nameOf(track) + " track is not a finite number";
        return {};
    }
    // A new position key at 12 with (1, 2.5, -3) and the default easing reads "{12.0, {1.0f, 2.5f,
    // -3.0f}}," after the indent.
    std::string line = key.written.indent + "{" + timeText(key) + ", ";
    if (track == PathTrack::FieldOfView) {
        line += number(v.x) + "f";
    } else {
        line += "{" + number(v.x) + "f, " + number(v.y) + "f, " + number(v.z) + "f}";
    }
    // The default is left out, even where the old line spelled it, because readKey supplies it
    // again.
    if (key.easing != defaultEasing) {
        line += ", Easing::" + EasingNames::nameOf(key.easing);
    }
    line += "},";
    if (!key.written.comment.empty()) {
        line += " " + key.written.comment;
    }
    return line;
}

std::string CameraPathSource::text(const CameraPathKeys& edited, std::string& error) const {
    std::vector<std::string> out;
    size_t next = 0;
    // The tables in the order the file has them.
    std::array<size_t, CameraPathKeys::kTracks> order = {0, 1, 2};
    // `next` may only move forward, otherwise the ranges copied below would run backwards.
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return tables[a].open < tables[b].open; });
    for (size_t t : order) {
        const Table& table = tables[t];
        out.insert(out.end(), lines.begin() + static_cast<long>(next),
                   lines.begin() + static_cast<long>(table.open) + 1);
        for (const PathKey& key : edited.tracks[t]) {
            out.insert(out.end(), key.written.before.begin(), key.written.before.end());
            std::string line = keyLine(static_cast<PathTrack>(t), key, error);
            if (line.empty()) {
                return {};
            }
            out.push_back(std::move(line));
        }
        out.insert(out.end(), table.tail.begin(), table.tail.end());
        next = table.close;
    }
    out.insert(out.end(), lines.begin() + static_cast<long>(next), lines.end());
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        text += out[i];
        // Puts the ending between lines, and after the last one only if the file had it there.
        if (i + 1 < out.size() || finalEol) {
            text += eol;
        }
    }
    return text;
}

// Writes a complete file beside the target and then renames it over the target, so a failed write
// leaves the old source as it was. An empty text can only mean an error here, because a parsed
// source has at least its tables.
bool CameraPathSource::save(const CameraPathKeys& edited, std::string& error) const {
    const std::string content = text(edited, error);
    if (content.empty()) {
        return false;
    }
    const std::string temporary = path + ".studio-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        // Closing flushes the buffer, so a full disk shows up in the test that follows.
        out.close();
        if (!out) {
            error = "cannot write " + temporary;
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code failed;
    fs::rename(temporary, path, failed);
    if (failed) {
        error = "cannot replace " + path + ": " + failed.message();
        // Reuses `failed`, so the message above has to be built first.
        fs::remove(temporary, failed);
        return false;
    }
    return true;
}

} // namespace ev::studio
