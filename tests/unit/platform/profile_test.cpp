#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"

namespace fs = std::filesystem;
using tp::ProfileFile;

namespace {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "tp-profile-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

void writeRaw(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(ProfileFile, ReadsValuesTheWayTheSettingsFileDoes) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    writeRaw(path,
             "[Form1]\r\n"
             "  Top = 12  \r\n"
             "quoted=\"  spaced  \"\r\n"
             "single='x'\r\n"
             "unbalanced=\"x'\r\n"
             "eq=a=b=c\r\n"
             "hex=0x400\r\n"
             "HEXUPPER=0XfF\r\n"
             "bare0x=0x\r\n"
             "neg=-7\r\n"
             "plus=+7\r\n"
             "word=wide\r\n"
             "trailing=12abc\r\n"
             "huge=99999999999\r\n"
             "[other]\r\n"
             "Top=99\r\n");
    ProfileFile f(path);
    struct Case {
        const char* key;
        const char* text;
    } strings[] = {
        {"top", "12"},       {"TOP", "12"},        {"quoted", "  spaced  "}, {"single", "x"},
        {"unbalanced", "\"x'"}, {"eq", "a=b=c"},  {"missing", "dflt"},
    };
    for (const Case& c : strings) EXPECT_EQ(f.readString("form1", c.key, "dflt"), c.text) << c.key;

    struct IntCase {
        const char* key;
        int value;
    } ints[] = {
        {"Top", 12},   {"hex", 1024},  {"hexupper", 255}, {"bare0x", -1}, {"neg", -7},
        {"plus", 7},   {"word", -1},   {"trailing", -1},  {"huge", -1},   {"missing", -1},
    };
    for (const IntCase& c : ints) EXPECT_EQ(f.readInteger("Form1", c.key, -1), c.value) << c.key;
    EXPECT_TRUE(f.readBool("Form1", "neg", false));
    EXPECT_TRUE(f.readBool("Form1", "missing", true));
    EXPECT_FALSE(f.readBool("Form1", "word", false));
    EXPECT_EQ(f.readString("OTHER", "top", ""), "99");
}

TEST(ProfileFile, CutsLongValuesAtCharactersNotBytes) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    std::string ascii(3000, 'a');
    std::string accented;
    for (int i = 0; i < 2100; ++i) accented += "\xC3\xA9";  // e acute, two bytes each
    writeRaw(path, "[s]\nascii=" + ascii + "\nutf8=" + accented + "\n");
    ProfileFile f(path);
    EXPECT_EQ(f.readString("s", "ascii", "").size(), 2047u);
    EXPECT_EQ(f.readString("s", "utf8", "").size(), 2047u * 2);
}

TEST(ProfileFile, WritesReplaceInPlaceAppendToSectionAndAppendSections) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    writeRaw(path, "; comment\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    ProfileFile f(path);
    f.writeString("a", "Y", "20");       // replaced in place, key spelling kept
    f.writeString("A", "new", "n");      // appended after the section's last entry
    f.writeString("C", "k", "v=w");      // new section at the end
    f.writeInteger("B", "z", -4);
    EXPECT_EQ(readRaw(path), "; comment\n[A]\nx=1\ny=20\nnew=n\n\n[B]\nz=-4\n[C]\nk=v=w\n");

    f.eraseSection("a");
    EXPECT_EQ(readRaw(path), "; comment\n[B]\nz=-4\n[C]\nk=v=w\n");
    ProfileFile again(path);
    EXPECT_EQ(again.readString("C", "k", ""), "v=w");
}

TEST(ProfileFile, KeepsCrLfFilesCrLfAndStartsNewFiles) {
    TempDir dir;
    const std::string crlf = dir.file("crlf.ini");
    writeRaw(crlf, "[A]\r\nx=1");
    ProfileFile f(crlf);
    f.writeString("A", "y", "2");
    EXPECT_EQ(readRaw(crlf), "[A]\r\nx=1\r\ny=2\r\n");

    const std::string fresh = dir.file("new.ini");
    ProfileFile g(fresh);
    g.writeBool("Form1", "NoPopUp", true);
    g.writeString("Form1", "line", "a\r\nb");  // a value never spans lines
    EXPECT_EQ(readRaw(fresh), "[Form1]\nNoPopUp=1\nline=ab\n");
}

TEST(ProfileFile, SectionValuesComeInFileOrder) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    writeRaw(path, "[PaginasAIniciar]\n3=c\nzz=a=b\n; note\nno equals sign\n1=  'q'  \n[Next]\n1=x\n");
    ProfileFile f(path);
    EXPECT_EQ(f.readSectionValues("paginasainiciar"),
              (std::vector<std::string>{"3=c", "zz=a=b", "1=q"}));
    EXPECT_TRUE(f.readSectionValues("absent").empty());
}

TEST(ProfileFile, DamagedFilesReadAsDefaults) {
    TempDir dir;
    const std::string binary = dir.file("binary.ini");
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 131) % 256));
    writeRaw(binary, junk);
    const std::string huge = dir.file("huge.ini");
    writeRaw(huge, std::string(10 * 1024 * 1024, 'x') + "\n[Form1]\nWidth=800\n");
    const std::string folder = dir.file("folder.ini");
    fs::create_directory(folder);

    EXPECT_EQ(ProfileFile(binary).readInteger("Form1", "Width", 1024), 1024);
    EXPECT_EQ(ProfileFile(huge).readInteger("Form1", "Width", 1024), 800);
    EXPECT_EQ(ProfileFile(folder).readInteger("Form1", "Width", 1024), 1024);
    EXPECT_EQ(ProfileFile(dir.file("missing.ini")).readInteger("Form1", "Width", 1024), 1024);
}

TEST(ProfileFile, RefusedWriteThrowsTheProgramsMessageAndKeepsTheFile) {
    TempDir dir;
    const std::string folder = dir.file("folder.ini");
    fs::create_directory(folder);
    ProfileFile f(folder);
    try {
        f.writeString("Form1", "Top", "1");
        FAIL() << "write into a folder succeeded";
    } catch (const tp::ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + folder);
    }
    EXPECT_TRUE(fs::is_directory(folder));

    const std::string missingDir = dir.file("no/such/dir/t.ini");
    EXPECT_THROW(ProfileFile(missingDir).writeString("A", "b", "c"), tp::ProfileWriteError);
}

TEST(AtomicFile, ReplacesWholeFileAndLeavesNoTemporaryBehind) {
    TempDir dir;
    const std::string path = dir.file("a.txt");
    writeRaw(path, std::string(100000, 'o'));
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(tp::writeFileAtomically(path, "new"));
    EXPECT_EQ(readRaw(path), "new");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int entries = 0;
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}
