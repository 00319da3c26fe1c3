// The asset generators' command lines: "--help" says how to call them, and
// an option they do not know is refused before anything is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Runs each generator as a real process through the shell and checks its exit status, its two
// output streams and the files it leaves behind. Every case builds a fresh Scratch, calls run()
// once, then asks written() what appeared in the working folder, so no case sees another's files.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own with an empty working folder inside; what the tool
// prints is kept beside it, so the working folder shows only what the tool
// itself wrote.
class Scratch {
public:
    Scratch()
    {
        std::string name = (fs::temp_directory_path() / "generator-args-XXXXXX").string();
        if (mkdtemp(name.data()))
            root_ = name;
        fs::create_directory(work());
    }
    ~Scratch()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path work() const { return root_ / "work"; }

    ToolRun run(const std::string& tool, const std::string& arguments) const
    {
        const fs::path binary = fs::path(GAME_BINARY_DIR) / tool;
        // The cd happens in the child shell, so the test's own working folder stays put. The
        // arguments are left unquoted for the shell to split: "--no-fonts -x out" reaches the tool
        // as three words.
        const std::string command = "cd '" + work().string() + "' && '" + binary.string() + "' " + arguments +
                                    " >'" + (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
        ToolRun r;
        const int raw = std::system(command.c_str());
        // system() returns a wait status, not the exit code: an exit with 2 has to be unpacked by
        // WEXITSTATUS. A shell that did not exit normally gives -1, which matches neither expected
        // status.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readAll(root_ / "out");
        r.err = readAll(root_ / "err");
        return r;
    }

    std::vector<std::string> written() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(work(), ec))
            names.push_back(e.path().lexically_relative(work()).string());
        return names;
    }

private:
    fs::path root_;
};

const char* const kTools[] = {"imagegen", "soundgen", "mapgen"};

} // namespace

TEST(GeneratorCommandLine, HelpSaysHowToCallItAndWritesNothing)
{
    for (const char* tool : kTools) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(fs::exists(fs::path(GAME_BINARY_DIR) / tool));
        Scratch scratch;
        const ToolRun r = scratch.run(tool, "--help");
        EXPECT_EQ(r.status, 0) << r.err;
        // rfind from position 0 can match only at the very start, so nothing may be printed before
        // the usage line.
        EXPECT_EQ(r.out.rfind(std::string("usage: ") + tool + " ", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
        // The message is evaluated only on failure, so front() is never called on an empty list.
        EXPECT_TRUE(scratch.written().empty()) << scratch.written().front();
    }
}

TEST(GeneratorCommandLine, AnOptionItDoesNotKnowIsRefusedAndNothingIsWritten)
{
    // In "out --bogus" the bad word comes last, so a tool that wrote while still reading its
    // arguments would leave files behind.
    const struct {
        const char* tool;
        const char* arguments;
    } cases[] = {
        {"imagegen", "--hlep"}, {"imagegen", "-h"}, {"imagegen", "out --bogus"}, {"imagegen", "--no-fonts -x out"},
        {"soundgen", "--hlep"}, {"soundgen", "-h"}, {"soundgen", "out --bogus"}, {"soundgen", "--list out"},
        {"mapgen", "--hlep"},   {"mapgen", "-h"},   {"mapgen", "out extra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
        Scratch scratch;
        const ToolRun r = scratch.run(c.tool, c.arguments);
        EXPECT_EQ(r.status, 2);
        // Unlike the help case, the usage line may follow other text, such as an error message.
        EXPECT_NE(r.err.find(std::string("usage: ") + c.tool + " "), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(scratch.written().empty()) << scratch.written().front();
    }
}
