#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The `gk` data tool's command registry. Each format's source file adds its own `gk <format>`
// subcommand with a static registrar, so main.cpp never lists the formats:
//
//     void RegisterText(gk::Command root) {
//         gk::Command text = gk::AddFormat(root, "text", "Text tables (.gkt)", kTextSource);
//         gk::Command check = text.Sub("check", "Check a text table");
//         auto file = std::make_shared<std::string>();
//         check.Option("FILE", *file, "Text table").Required();
//         check.Action([file] { return CheckTable(*file); });
//     }
//     gk::FormatRegistrar textRegistrar(RegisterText);
//
// Each format's file names its registration, its source description and its actions after the
// format (RegisterText, kTextSource, BuildText): the tool's files compile several to a unit, where
// names in their unnamed namespaces meet.
//
// Option values live in shared_ptrs captured by the action: the command line is built anew for
// every run, and the action outlives the registration function. Only Command.cpp sees the
// command-line parser: it is the heaviest header the tool has, and the formats' files stay free
// of it.
class GKBuffer;
namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace gk {

class PartTypeCache;

// One option or positional argument of a command; its settings chain.
class Arg {
public:
    explicit Arg(CLI::Option* option) : option_(option) {}
    Arg& Required();
    // The value must lie in [low, high].
    Arg& Range(int64_t low, int64_t high);
    // The value must be one of `values`.
    Arg& OneOf(const std::vector<int>& values);
    // The option takes from `low` to `high` values each time it is given.
    Arg& Expected(int low, int high);
    // Every time the option is given adds its values (rather than the last time replacing them);
    // values never spill over into the positional arguments.
    Arg& TakeAll();

private:
    CLI::Option* option_;
};

// A command of the tool (or the tool itself, or a format): its subcommands, options and action.
// A handle: copies name the same command. A run builds whole only the format its command line
// names (the others' commands, options and actions are taken and dropped).
class Command {
public:
    Command(CLI::App* app, PartTypeCache* partTypes) : app_(app), partTypes_(partTypes) {}
    Command Sub(const std::string& name, const std::string& description);
    // The part types the run's machines load, kept for the run (null while only the help is made).
    PartTypeCache* PartTypes() const { return partTypes_; }
    // An option ("--name") or a positional argument ("NAME") read into `out`: a std::string, an
    // int, int64_t, uint32_t, size_t or double, or a std::vector of std::string or int (made in
    // Command.cpp for those types only).
    template <class T>
    Arg Option(const std::string& name, T& out, const std::string& help = "");
    Arg Flag(const std::string& name, bool& out, const std::string& help);
    // Runs `action` when this is the chosen command; a non-zero result is the tool's exit code.
    void Action(std::function<int()> action);

private:
    friend Command AddFormat(Command root, const std::string& name, const std::string& description,
                             const std::string& source);
    CLI::App* app_;
    PartTypeCache* partTypes_;
};

using RegisterFunction = void (*)(Command root);

// Adds a format's registration function to the tool; constructed at static initialisation.
struct FormatRegistrar {
    explicit FormatRegistrar(RegisterFunction add);
};

// Adds `gk <name>`: a format whose actions are its subcommands (one of them is required).
// `source`, when given, describes what the format's commands read, with a small example: it is
// shown after the commands by `gk <name> --help` and gathered into tools/gk/SOURCES.md (see
// SourcesPage). Plain text in short paragraphs; example lines indented by four spaces.
Command AddFormat(Command root, const std::string& name, const std::string& description,
                  const std::string& source = "");

// Every format's source description under a heading of its own, in name order: the text of
// tools/gk/SOURCES.md, which a test keeps equal to it.
std::string SourcesPage();

// The SRC OUT arguments of a command that makes one file from one source, with the help `source`
// and `out` say they are; more pairs make more files in the same run (the data build makes every
// file of a kind in one call rather than starting the tool for each).
void AddSourcePairs(Command command, std::vector<std::string>& files, const std::string& source,
                    const std::string& out);
// Makes each pair of `files` with `make` (source, output) in order, carrying on past a failure so
// that every faulty source is named; 1 when any failed, or when the last source has no output.
int EachSourcePair(const std::vector<std::string>& files,
                   const std::function<int(const std::string&, const std::string&)>& make);

// Prints "gk: FILE:LINE: message" (no LINE when it is 0) to stderr and returns 1, the exit code of
// a failed action.
int ToolError(const std::string& file, int line, const std::string& message);
int ToolError(const std::string& file, const std::string& message);

// Why the input file `path` cannot be read, as "cannot open PATH: reason"; empty when it opens.
std::string OpenProblem(const std::string& path);
// True when the input file opens; else prints "gk: cannot open PATH: reason" and returns false.
// Commands check their inputs with it first, so a missing file is not taken for a damaged one.
[[nodiscard]] bool Readable(const std::string& path);
// Reads a whole input file; on failure prints what Readable prints and returns false.
[[nodiscard]] bool ReadInput(const std::string& path, std::vector<uint8_t>& bytes);
// The folder of `path` ("." for a bare file name): where files a source names are looked for.
std::string FolderOf(const std::string& path);

// The 16-bit (565) buffer the tool draws a picture of w x h pixels in (a specimen, a contact
// sheet), its pixels allocated. Null after "gk: FILE: the WHAT would be W x H pixels: too large for
// a picture (at most MW x MH)" when a buffer cannot be that large, or after a complaint that its
// memory could not be had.
std::unique_ptr<GKBuffer> PictureBuffer(const std::string& file, const std::string& what, int64_t w,
                                        int64_t h);

// Runs the tool on the arguments that follow the program name; returns the exit code.
int RunTool(const std::vector<std::string>& args);
// The same, its machines loading their part types through `partTypes`: a caller that runs the
// tool again and again (a test) lends one cache to all its runs.
int RunTool(const std::vector<std::string>& args, PartTypeCache& partTypes);

}  // namespace gk
