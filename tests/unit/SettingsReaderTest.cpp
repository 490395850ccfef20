// The settings file reader: bytes on disk to the ordered, case-insensitive document.
#include "settings/SettingsReader.h"
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "settings/SettingsDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

using Keys = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Keys>>;

// Checks the way from bytes on disk through SettingsReader into a SettingsDocument, then the
// single-line parser and the document's look-up on their own. Documents are flattened into nested
// vectors of pairs, so one comparison covers names, values and the order of sections and keys. The
// file tests write each case to a temporary path, read it into a new document and compare the
// result with a table.
Sections flatten(const SettingsDocument& document) {
    Sections sections;
    for (const auto& [name, section] : document.entries()) {
        sections.push_back({name, Keys(section.entries().begin(), section.entries().end())});
    }
    return sections;
}

class SettingsReaderFile : public testing::Test {
protected:
    // Binary mode keeps CR, LF and NUL bytes exactly as the case gives them. Each call overwrites
    // the same file, so a returned path stands for the latest bytes only.
    std::string write(const std::string& bytes) {
        const std::string path = directory + "/settings.ini";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string directory = ev::tools::makeTempDir("ev-settings");
};

struct FileCase {
    const char* what;
    // A std::string rather than a character pointer, because one case contains NUL bytes that
    // would end a C string early.
    std::string bytes;
    Sections expected;
};

// In "x\\=y=z", as the bytes stand in the file, the second backslash escapes the first '=', so the
// key is "x\=y" and the value "z". "[b;]" is cut to "[b", which has neither ']' nor '=', so it is
// ignored and x stays in section a. The s suffix keeps the text after a NUL byte. The "\xC3\x84"
// literals are split before "Bc" because B and c are hexadecimal digits and would be read as part
// of the escape.
const FileCase fileCases[] = {
    {"empty file", "", {}},
    {"only a line feed", "\n", {}},
    {"byte-order mark, header on line one",
     "\xEF\xBB\xBF[ember_vale]\nexposure=1\n",
     {{"ember_vale", {{"exposure", "1"}}}}},
    {"byte-order mark alone", "\xEF\xBB\xBF", {}},
    {"two bytes of a mark are just bytes", "\xEF\xBB[a]\nx=1", {}},
    {"padded header with a comment", "  [ Ember_Vale ]  ; tuning\nk=v", {{"ember_vale", {{"k", "v"}}}}},
    {"header without ']' keeps the current section",
     "[a]\nx=1\n[ember_vale\ny=2",
     {{"a", {{"x", "1"}, {"y", "2"}}}}},
    {"header cut at ';' before looking for ']'", "[a]\n[b;]\nx=1", {{"a", {{"x", "1"}}}}},
    {"unclosed header with '=' is a key", "[a]\n[b=c", {{"a", {{"[b", "c"}}}}},
    {"name up to the last ']'", "[a]b]\n[[x]]\n[]\nk=v", {{"a]b", {}}, {"[x]", {}}, {"", {{"k", "v"}}}}},
    {"text after a value is part of it",
     "[s]\nkey = value ; note\nq = \"x\" # y",
     {{"s", {{"key", "value ; note"}, {"q", "\"x\" # y"}}}}},
    {"escaped '=' in keys only",
     "[s]\na\\=b = c\na = b\\=c\nx\\\\=y=z",
     {{"s", {{"a=b", "c"}, {"a", "b\\=c"}, {"x\\=y", "z"}}}}},
    {"empty key", "[s]\n=5", {{"s", {{"", "5"}}}}},
    {"'#' opens no comment", "[s]\n# x = 1\n# note", {{"s", {{"# x", "1"}}}}},
    {"';' opens a comment only at line start", "[s]\n ; a = b\nc = d;e", {{"s", {{"c", "d;e"}}}}},
    {"keys are lower-cased", "[s]\nExPoSuRe=2", {{"s", {{"exposure", "2"}}}}},
    {"keys before the first header are dropped", "early=1\n[s]\nlate=2", {{"s", {{"late", "2"}}}}},
    {"repeated key and reopened section",
     "[s]\na=1\nb=2\n[t]\nc=3\n[ S ]\na=4",
     {{"s", {{"a", "4"}, {"b", "2"}}}, {"t", {{"c", "3"}}}}},
    {"CR LF endings", "[s]\r\na=1\r\nb=2\r\n", {{"s", {{"a", "1"}, {"b", "2"}}}}},
    {"LF endings, no final line end", "[s]\na=1\nb=2", {{"s", {{"a", "1"}, {"b", "2"}}}}},
    {"CR and NUL dropped inside lines", "[s]\nk\re\0y = v\0al\rue\n"s, {{"s", {{"key", "value"}}}}},
    {"all six white-space bytes trimmed, inner kept",
     "[s]\n\f\v my key \t= \v a  b \f\n",
     {{"s", {{"my key", "a  b"}}}}},
    {"only ASCII letters are lower-cased",
     "[\xC3\x84"
     "Bc]\nKEY\xC9=V\xC9",
     {{"\xC3\x84"
       "bc",
       {{"key\xC9", "V\xC9"}}}}},
    {"a header with nothing under it still exists",
     "[first]\n[second]\nk=v",
     {{"first", {}}, {"second", {{"k", "v"}}}}},
};

TEST_F(SettingsReaderFile, ParsesFilesIntoTheDocument) {
    for (const FileCase& c : fileCases) {
        SCOPED_TRACE(c.what);
        SettingsReader reader(write(c.bytes));
        SettingsDocument document;
        // An empty file, or one with nothing usable in it, still counts as read; only the document
        // stays empty.
        ASSERT_TRUE(reader.read(document));
        EXPECT_EQ(flatten(document), c.expected);
    }
}

TEST_F(SettingsReaderFile, UnreadablePathLeavesTheDocumentUntouched) {
    // A directory is the harder case: on some systems it can be opened like a file and fails only
    // when read. The reader must notice that before it changes the document.
    for (const std::string& path : {directory + "/missing.ini", directory}) {
        SettingsDocument document;
        document["kept"]["k"] = "v";
        EXPECT_FALSE(SettingsReader(path).read(document)) << path;
        EXPECT_EQ(flatten(document), (Sections{{"kept", {{"k", "v"}}}}));
    }
}

TEST(SettingsReaderLine, ClassifiesLines) {
    struct Case {
        std::string line;
        LineKind kind;
        std::string name, value;
    };
    // The section name comes back as "Name", trimmed but with its capitals, so lower-casing
    // happens after this step. "[a;b]" is cut at the ';' and loses its bracket, and in "a\=b" the
    // only '=' is escaped, so neither line is a header or a key.
    const Case cases[] = {
        {" \t ", LineKind::Empty, "", ""},
        {"; a = b", LineKind::Comment, "", ""},
        {"[ Name ] trailing", LineKind::Section, "Name", ""},
        {"[a;b]", LineKind::Other, "", ""},
        {"k = v", LineKind::KeyValue, "k", "v"},
        {"a\\=b", LineKind::Other, "", ""},
        {"# note", LineKind::Other, "", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with old text to show that parseLine clears them even for lines that
        // have no name or value. A caller can therefore reuse the same strings from line to line.
        std::string name = "stale", value = "stale";
        EXPECT_EQ(SettingsReader::parseLine(c.line, name, value), c.kind) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(SettingsDocument, SubscriptsNormaliseAndAppendOnMiss) {
    SettingsDocument document;
    // The reference is held while 200 more entries are added, so the containers must not relocate
    // their elements as they grow. Storage like a plain vector would leave it dangling.
    std::string& exposure = document[" Ember_Vale "]["ExPoSuRe"];
    EXPECT_TRUE(exposure.empty());
    exposure = "2";
    // More entries do not move the earlier ones.
    for (int i = 0; i < 100; ++i) {
        document["s" + std::to_string(i)]["k" + std::to_string(i)] = "v";
        document["ember_vale"]["k" + std::to_string(i)] = "v";
    }
    EXPECT_EQ(exposure, "2");
    EXPECT_EQ(document["EMBER_VALE"]["exposure"], "2");
    EXPECT_EQ(document.entries().front().first, "ember_vale");
    // ember_vale and the sections s0 to s99 make 101. The differently written names above all
    // reached the same section and added none.
    EXPECT_EQ(document.size(), 101u);

    // Value look-up of a missing key adds an empty entry; find() adds nothing.
    SettingsSection& section = document["ember_vale"];
    // find() has to come before the subscript, which creates the key. The size stays at 101,
    // exposure plus k0 to k99, and becomes 102 only after section["absent"].
    EXPECT_EQ(section.find("absent"), nullptr);
    EXPECT_EQ(section.size(), 101u);
    EXPECT_EQ(section["absent"], "");
    EXPECT_EQ(section.size(), 102u);
    EXPECT_EQ(section.entries().back().first, "absent");
    EXPECT_EQ(document.find("nowhere"), nullptr);
    // find() trims and lower-cases its argument just as the subscript does.
    ASSERT_NE(document.find(" EMBER_vale"), nullptr);
}

} // namespace
