/*
 * Tests the settings-file class ProfileFile and the atomic file helpers against real files in a
 * throwaway temporary folder. Each test writes exact bytes with writeRaw and calls ProfileFile's
 * reads, writes, section erasure or a Batch. It then reads the bytes back with readRaw, so line
 * breaks, key spelling and untouched lines are all checked. Later tests cover files that cannot be
 * read whole or cannot be written, the clean-up of stale temporaries left by writeFileAtomically,
 * and a fork-and-kill loop which shows that a killed writer leaves only whole files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "FileAccess.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"

namespace fs = std::filesystem;
using tp::ProfileFile;

namespace {

// Each test gets its own unique folder under the system temporary directory, and the destructor
// removes the folder with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "tp-profile-XXXXXX").string();
        // mkdtemp rewrites the X's of the template in the buffer itself, which is why the string's
        // writable data() is passed.
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    // file("") gives the folder's own path, which later tests use to list the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

void writeRaw(const std::string& path, const std::string& content) {
    // Binary mode lets CR and LF bytes reach the file unchanged. The temporary stream closes at
    // the end of the statement, so the content is flushed before the next line reads it.
    std::ofstream(path, std::ios::binary) << content;
}

std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Section and key names match without regard to case, values lose their outer spaces and one
// matching pair of quotes, and only the first '=' splits a line.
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
        {"top", "12"},          {"TOP", "12"},   {"quoted", "  spaced  "}, {"single", "x"},
        {"unbalanced", "\"x'"}, {"eq", "a=b=c"}, {"missing", "dflt"},
    };
    // The section is asked for as "form1" but is found under [Form1].
    for (const Case& c : strings) EXPECT_EQ(f.readString("form1", c.key, "dflt"), c.text) << c.key;

    struct IntCase {
        const char* key;
        int value;
    } ints[] = {
        {"Top", 12}, {"hex", 1024}, {"hexupper", 255}, {"bare0x", -1}, {"neg", -7},
        {"plus", 7}, {"word", -1},  {"trailing", -1},  {"huge", -1},   {"missing", -1},
    };
    // Only signed decimal and 0x/0X hex whole strings parse. A bare "0x", trailing letters, or a
    // value beyond the range of int such as 99999999999 all give the default -1.
    for (const IntCase& c : ints) EXPECT_EQ(f.readInteger("Form1", c.key, -1), c.value) << c.key;
    // readBool treats a nonzero integer as true, so -7 is true. A key that is missing or not an
    // integer, such as "word", gives the default.
    EXPECT_TRUE(f.readBool("Form1", "neg", false));
    EXPECT_TRUE(f.readBool("Form1", "missing", true));
    EXPECT_FALSE(f.readBool("Form1", "word", false));
    // A lookup stays inside its section: [other] gives 99 although [Form1] also has a Top.
    EXPECT_EQ(f.readString("OTHER", "top", ""), "99");
}

// Values longer than 2047 characters are cut at 2047 characters counted as UTF-8, never in the
// middle of one.
TEST(ProfileFile, CutsLongValuesAtCharactersNotBytes) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    std::string ascii(3000, 'a');
    std::string accented;
    for (int i = 0; i < 2100; ++i) accented += "\xC3\xA9";  // e acute, two bytes each
    writeRaw(path, "[s]\nascii=" + ascii + "\nutf8=" + accented + "\n");
    ProfileFile f(path);
    EXPECT_EQ(f.readString("s", "ascii", "").size(), 2047u);
    // 2100 two-byte characters are cut to 2047 characters, which is 4094 bytes, while 3000 ASCII
    // bytes give 2047 bytes.
    EXPECT_EQ(f.readString("s", "utf8", "").size(), 2047u * 2);
}

TEST(ProfileFile, WritesReplaceInPlaceAppendToSectionAndAppendSections) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    writeRaw(path, "; comment\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    ProfileFile f(path);
    f.writeString("a", "Y", "20");   // replaced in place, key spelling kept
    f.writeString("A", "new", "n");  // appended after the section's last entry
    f.writeString("C", "k", "v=w");  // new section at the end
    f.writeInteger("B", "z", -4);
    // The new entry goes after y=20 and before the blank line, so "the section's last entry" means
    // its last key line, not the line just before [B].
    EXPECT_EQ(readRaw(path), "; comment\n[A]\nx=1\ny=20\nnew=n\n\n[B]\nz=-4\n[C]\nk=v=w\n");

    f.eraseSection("a");
    // The header and the entries go; the blank line that followed them stays.
    EXPECT_EQ(readRaw(path), "; comment\n\n[B]\nz=-4\n[C]\nk=v=w\n");
    // A fresh object reads the file from disk, which shows that the second '=' in "v=w" survives
    // the round trip.
    ProfileFile again(path);
    EXPECT_EQ(again.readString("C", "k", ""), "v=w");
}

TEST(ProfileFile, KeepsCrLfFilesCrLfAndStartsNewFiles) {
    TempDir dir;
    const std::string crlf = dir.file("crlf.ini");
    writeRaw(crlf, "[A]\r\nx=1");
    ProfileFile f(crlf);
    f.writeString("A", "y", "2");
    // The existing CR LF style is kept, and a last line that had no break gets one before the new
    // entry.
    EXPECT_EQ(readRaw(crlf), "[A]\r\nx=1\r\ny=2\r\n");

    const std::string fresh = dir.file("new.ini");
    ProfileFile g(fresh);
    g.writeBool("Form1", "NoPopUp", true);
    g.writeString("Form1", "line", "a\r\nb");  // a value never spans lines
    // A file that does not exist is created with LF breaks. The CR and LF inside the value are
    // removed, not escaped, so "a\r\nb" is stored as "ab".
    EXPECT_EQ(readRaw(fresh), "[Form1]\nNoPopUp=1\nline=ab\n");
}

TEST(ProfileFile, SectionValuesComeInFileOrder) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    writeRaw(path,
             "[PaginasAIniciar]\n3=c\nzz=a=b\n; note\nno equals sign\n1=  'q'  \n[Next]\n1=x\n");
    ProfileFile f(path);
    // Entries come as key=value strings in file order, trimmed and unquoted the way readString
    // does ("1=  'q'  " gives "1=q"). Comments and lines without '=' are skipped, and the list
    // stops at the next header.
    EXPECT_EQ(f.readSectionValues("paginasainiciar"),
              (std::vector<std::string>{"3=c", "zz=a=b", "1=q"}));
    EXPECT_TRUE(f.readSectionValues("absent").empty());
}

TEST(ProfileFile, DamagedFilesReadAsDefaults) {
    TempDir dir;
    const std::string binary = dir.file("binary.ini");
    std::string junk;
    // Because 131 is odd, i*131 mod 256 runs through all 256 byte values, NUL included.
    for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 131) % 256));
    writeRaw(binary, junk);
    const std::string huge = dir.file("huge.ini");
    writeRaw(huge, std::string(10 * 1024 * 1024, 'x') + "\n[Form1]\nWidth=800\n");
    const std::string folder = dir.file("folder.ini");
    fs::create_directory(folder);

    EXPECT_EQ(ProfileFile(binary).readInteger("Form1", "Width", 1024), 1024);
    // A single 10 MB line before the section does not stop the read, so Width is still 800.
    EXPECT_EQ(ProfileFile(huge).readInteger("Form1", "Width", 1024), 800);
    // Neither a folder nor a missing file makes the constructor throw; both read as defaults.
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
    // Missing parent folders are not created: the write throws instead.
    EXPECT_THROW(ProfileFile(missingDir).writeString("A", "b", "c"), tp::ProfileWriteError);
}

// A batch gives the bytes the writes one by one give, in one replacement
// of the file; dropped, it writes nothing.
TEST(ProfileFile, ABatchWritesOnceWhatTheWritesOneByOneWouldWrite) {
    // The starting files are: empty; LF with a blank line; CR LF with a comment in the section and
    // no final break; and mixed lone CR, CR LF and LF breaks.
    const std::string starts[] = {
        "",
        "[Form1]\nTop=1\n[PaginasAIniciar]\n1=a\n2=b\n\n[Other]\nx=1\n",
        "[Form1]\r\nTop=1\r\n[PaginasAIniciar]\r\n1=a\r\n;note\r\n2=b",
        "[PaginasAIniciar]\r1=a\r\n\n[Form1]\n",
    };
    // The writes include a replace, an erase and a re-add of the same section, so a batch must see
    // its own earlier writes.
    auto action = [](ProfileFile& f) {
        f.writeString("Form1", "URLinicio1", "http://home.example/");
        f.eraseSection("PaginasAIniciar");
        for (int i = 1; i <= 6; ++i)
            f.writeString("PaginasAIniciar", std::to_string(i), "http://p" + std::to_string(i));
        f.writeInteger("Form1", "Top", 7);
    };
    for (const std::string& start : starts) {
        TempDir dir;
        const std::string single = dir.file("single.ini"), batched = dir.file("batched.ini");
        writeRaw(single, start);
        writeRaw(batched, start);
        ProfileFile one(single);
        action(one);
        ProfileFile all(batched);
        {
            ProfileFile::Batch batch(all);
            action(all);
            // Until commit, every write stays in memory and the file keeps its starting bytes.
            EXPECT_EQ(readRaw(batched), start) << "written before the commit";
            batch.commit();
        }
        EXPECT_EQ(readRaw(batched), readRaw(single)) << start;

        writeRaw(batched, start);
        ProfileFile dropped(batched);
        {
            ProfileFile::Batch batch(dropped);
            action(dropped);
        }
        // Destroying a Batch without calling commit drops every pending write.
        EXPECT_EQ(readRaw(batched), start) << "a dropped batch reached the disk";
    }
}

// A file its owner may not write is the user's to keep: the rename that
// replaces it would pass (it needs only the folder), so it is refused first.
TEST(ProfileFile, AFileItsOwnerMayNotWriteIsNeverReplaced) {
    // The test expects both the content and the 0444 mode to be unchanged after the refused write.
    TempDir dir;
    const std::string path = dir.file("tetrapane.ini");
    writeRaw(path, "[Form1]\nTop=1\n");
    ::chmod(path.c_str(), 0444);
    ProfileFile f(path);
    try {
        f.writeString("Form1", "Top", "2");
        FAIL() << "a read-only file was replaced";
    } catch (const tp::ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(readRaw(path), "[Form1]\nTop=1\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // writeFileAtomically itself returns false for a file that cannot be written, rather than
    // throwing, and succeeds once the mode is 0644.
    EXPECT_FALSE(tp::writeFileAtomically(path, "other"));
    ::chmod(path.c_str(), 0644);
    EXPECT_TRUE(tp::writeFileAtomically(path, "other"));
}

// A 100000-byte file is replaced by 3 bytes with no tail left over, its 0640 mode is kept, and the
// folder ends with exactly one entry, so no temporary remains.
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

TEST(ProfileFile, ErasingASectionLeavesEveryLineThatIsNotItsHeaderOrEntry) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    writeRaw(path,
             "[Form1]\nTop=1\n[PaginasAIniciar]\n; opened at start-up\n1=a\n  ;2=old\n\n"
             "no equals sign\n=empty key\n2=b\n[Other]\nk=v\n[paginasaIniciar]\n3=late\n; end\n");
    ProfileFile f(path);
    // Comments, blank lines and lines without '=' inside the section stay. "=empty key" counts as
    // an entry with an empty key and goes. "  ;2=old" is a comment despite its leading spaces.
    f.eraseSection("PaginasAIniciar");
    // Both sections of the name go, so the second cannot bring old entries back.
    EXPECT_EQ(
        readRaw(path),
        "[Form1]\nTop=1\n; opened at start-up\n  ;2=old\n\nno equals sign\n[Other]\nk=v\n; end\n");
    EXPECT_TRUE(ProfileFile(path).readSectionValues("PaginasAIniciar").empty());
    EXPECT_EQ(ProfileFile(path).readString("Form1", "Top", ""), "1");

    // A lone CR before the erased lines and an empty LF line after them must
    // not melt into one CR LF break.
    writeRaw(path, "keep\r[S]\nk=v\n\nafter\n");
    ProfileFile(path).eraseSection("S");
    // The lone CR after "keep" is written as CR LF, so the following empty LF line stays a line of
    // its own and does not merge with that CR into one break.
    EXPECT_EQ(readRaw(path), "keep\r\n\nafter\n");
}

TEST(ProfileFile, WholeSectionAndSingleKeyReadsAgree) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    writeRaw(path, "[S]\n=empty key\n  = blank key \n;c=comment\nk=v\n");
    ProfileFile f(path);
    EXPECT_EQ(f.readSectionValues("S"),
              (std::vector<std::string>{"=empty key", "=blank key", "k=v"}));
    // Both "=empty key" and "  = blank key " trim to an empty key, and readString returns the
    // first of them.
    EXPECT_EQ(f.readString("S", "", "none"), "empty key");
    // A comment is not an entry for either read.
    EXPECT_EQ(f.readString("S", ";c", "none"), "none");
}

// A file that exists but was not read whole is never replaced: a write would
// put what was read (nothing, or a part) in place of what the file holds.
TEST(ProfileFile, FileNotReadWholeIsNeverWritten) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool readsSettings;  // whether what could be read still gives the values
        bool toldWhy;        // a plain file: its problem is told, its writes refused as such
    };
    const std::string head = "[Form1]\nWidth=800\n";
    // The 77 MB file is read only in part. The head that was read still gives Width=800, but every
    // write is refused with ProfileNotReadError.
    const Case cases[] = {
        {"77 MB",
         [&](const std::string& p) {
             writeRaw(p, head);
             // Sparse: quick to make, and 77 MB to anyone who reads it.
             ASSERT_EQ(::truncate(p.c_str(), 77 * 1000 * 1000), 0);
             std::ofstream(p, std::ios::binary | std::ios::app) << "\n[PaginasAIniciar]\n1=tail\n";
         },
         true, true},
        {"no permission", [&](const std::string& p) { writeRaw(p, head); }, false, true},
        // Neither can be replaced by a file, so they fail as any refused write does.
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false,
         false},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".ini");
        c.make(path);
        // A pipe is not read here: with no writer at the other end, the read would block.
        const std::string before = fs::is_regular_file(path) ? readRaw(path) : "";
        {
            // unreadable is declared before f, so it is destroyed after f and covers the
            // construction and every write.
            std::unique_ptr<tp::test::UnreadableFile> unreadable;
            if (std::string(c.name) == "no permission")
                unreadable = std::make_unique<tp::test::UnreadableFile>(path);
            ProfileFile f(path);
            EXPECT_EQ(f.problem().find(path) != std::string::npos, c.toldWhy) << f.problem();
            EXPECT_EQ(f.readInteger("Form1", "Width", 1024), c.readsSettings ? 800 : 1024);
            if (c.toldWhy) {
                EXPECT_THROW(f.writeString("Form1", "Width", "900"), tp::ProfileNotReadError);
                EXPECT_THROW(f.eraseSection("PaginasAIniciar"), tp::ProfileNotReadError);
            } else {
                EXPECT_THROW(f.writeString("Form1", "Width", "900"), tp::ProfileWriteError);
            }
        }
        if (fs::is_regular_file(path)) {
            EXPECT_TRUE(readRaw(path) == before);
        }
        // A refused write leaves no temporary file behind for start-up to clean.
        EXPECT_EQ(tp::removeStaleTemporaries(path), 0);
    }
    // A file that does not exist is not a problem: it reads as defaults and can be created.
    EXPECT_EQ(ProfileFile(dir.file("missing.ini")).problem(), "");
}

TEST(AtomicFile, StartUpRemovesOnlyOurStaleTemporaryFiles) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    writeRaw(path, "[A]\n");
    const std::string prefix = tp::temporaryPrefix(path);
    // These names are the prefix plus exactly six letters or digits, which is the shape of a
    // temporary that start-up removes.
    for (const char* stale : {"Ab3xYz", "000000"}) writeRaw(prefix + stale, "half");
    // Not ours, or not a leftover: a user's copies, other lengths, a live writer's file.
    const std::vector<std::string> kept = {path + ".backup",  path + ".orig00",
                                           prefix + "abc",    prefix + "abcdefg",
                                           prefix + "abc.de", prefix + "Live00"};
    for (const auto& k : kept) writeRaw(k, "keep");
    int live = ::open((prefix + "Live00").c_str(), O_RDONLY);
    // An exclusive lock on Live00 stands for a writer still at work, so start-up must leave that
    // file even though its name has the right shape.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    EXPECT_EQ(tp::removeStaleTemporaries(path), 2);
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(dir.file(""))) left.push_back(e.path().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back(path);
    std::sort(expected.begin(), expected.end());
    // Only the two stale files went, which matches the returned count of 2.
    EXPECT_EQ(left, expected);
    ::close(live);
}

// Writers killed at random moments leave either the old or the new whole
// file, and the next start finds no temporary file left over.
TEST(AtomicFile, KillDuringWritesLeavesWholeFilesAndNoTemporaries) {
    TempDir dir;
    const std::string settings = dir.file("tetrapane.ini");
    const std::string history = dir.file("kTroVZ.pdi");
    // A history of the size measured in use (2.8 MB), marked with its round
    // at both ends so a cut or mixed file shows.
    auto historyOf = [](int round) {
        // The round mark is the first line and also the last, so a file that is cut short or made
        // from two rounds fails the comparison below.
        const std::string mark = "round " + std::to_string(round) + "\r\n";
        std::string text = mark;
        while (text.size() < 2'800'000) text += "http://www.example.org/some/typed/address\r\n";
        return text + mark;
    };
    const std::string pad(2000, 'p');
    // A fixed seed makes the sequence of kill delays the same on every run.
    std::mt19937 random(12345);
    int kills = 0;
    for (int trial = 0; trial < 60; ++trial) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child loops until SIGKILL ends it, so it never returns into the test framework.
        if (child == 0) {
            for (int round = 0;; ++round) {
                tp::writeFileAtomically(history, historyOf(round));
                ProfileFile f(settings);
                f.writeString("Form1", "Round", std::to_string(round));
                f.writeString("Form1", "Pad", pad);
                f.eraseSection("PaginasAIniciar");
                f.writeString("PaginasAIniciar", "1", "http://a/" + std::to_string(round));
            }
        }
        ::usleep(std::uniform_int_distribution<int>(0, 40'000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The test expects 60 kills, which means every child was still writing when the signal
        // came.
        kills += WIFSIGNALED(status);

        // What the next start does first.
        tp::removeStaleTemporaries(settings);
        tp::removeStaleTemporaries(history);
        for (auto& e : fs::directory_iterator(dir.file("")))
            EXPECT_TRUE(e.path() == settings || e.path() == history) << e.path();
        if (fs::exists(history)) {
            const std::string h = readRaw(history);
            // first is the "round N\r\n" line, and the file must end with exactly that line.
            const std::string first = h.substr(0, h.find("\r\n") + 2);
            ASSERT_TRUE(h.size() > first.size() &&
                        h.compare(h.size() - first.size(), first.size(), first) == 0)
                << "trial " << trial << ": history cut or mixed";
        }
        if (fs::exists(settings)) {
            ProfileFile f(settings);
            EXPECT_EQ(f.problem(), "");
            int round = -1;
            EXPECT_TRUE(ProfileFile::parseInteger(f.readString("Form1", "Round", "x"), round))
                << readRaw(settings);
            const std::string p = f.readString("Form1", "Pad", "");
            // Pad is empty only if the kill came before any Pad write reached the file; otherwise
            // it must be whole.
            EXPECT_TRUE(p.empty() || p == pad);
        }
    }
    EXPECT_EQ(kills, 60);
}
