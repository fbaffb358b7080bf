/*
 * Gathers every format's registration function and builds the tool's command line from them with
 * CLI11. Each FormatRegistrar adds its function to Registry at static initialisation. RunTool then
 * calls each function on a root Command. OnlyFormat is set for the duration of those calls so that
 * AddFormat hands formats the run does not name a null Command; a null Arg or Command ignores
 * every setting. After parsing, a chosen command's action throws a non-zero result as
 * CLI::RuntimeError, which RunTool turns into the exit code. The rest are shared helpers for
 * formats: error lines, input checks, source/output pairs and picture buffers.
 */
#include "tools/gk/Command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "graphics/GKBuffer.h"
#include "platform/Files.h"
#include "tools/gk/PartTypeCache.h"

namespace gk {
namespace {

// Function-local so that registrars in other files may run first, in any order.
std::vector<RegisterFunction>& Registry() {
    static std::vector<RegisterFunction> registry;
    return registry;
}

// The format a run names first on its command line, when RunTool builds the commands for it:
// the other formats are given their names and descriptions only (all the tool's help lists), so
// that a run does not build the options of every command (most of a short run's time). Empty:
// every format is built whole.
std::string& OnlyFormat() {
    static std::string name;
    return name;
}

}  // namespace

// A command or argument of a format this run does not build (see OnlyFormat) has no parser
// object: its settings change nothing.
Arg& Arg::Required() {
    if (option_) option_->required();
    return *this;
}

Arg& Arg::Range(int64_t low, int64_t high) {
    if (option_) option_->check(CLI::Range(low, high));
    return *this;
}

Arg& Arg::OneOf(const std::vector<int>& values) {
    if (option_) option_->check(CLI::IsMember(values));
    return *this;
}

Arg& Arg::Expected(int low, int high) {
    if (option_) option_->expected(low, high);
    return *this;
}

Arg& Arg::TakeAll() {
    if (option_) option_->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    return *this;
}

Command Command::Sub(const std::string& name, const std::string& description) {
    // A null command makes null children, so every subcommand, option and action under a stripped
    // format does nothing; the part-type cache passes down unchanged.
    return Command(app_ ? app_->add_subcommand(name, description) : nullptr, partTypes_);
}

template <class T>
Arg Command::Option(const std::string& name, T& out, const std::string& help) {
    return Arg(app_ ? app_->add_option(name, out, help) : nullptr);
}
// Only these instantiations exist: an Option call with another T compiles against the header but
// fails to link.
template Arg Command::Option(const std::string&, std::string&, const std::string&);
template Arg Command::Option(const std::string&, std::vector<std::string>&, const std::string&);
template Arg Command::Option(const std::string&, int&, const std::string&);
template Arg Command::Option(const std::string&, int64_t&, const std::string&);
template Arg Command::Option(const std::string&, uint32_t&, const std::string&);
template Arg Command::Option(const std::string&, size_t&, const std::string&);
template Arg Command::Option(const std::string&, double&, const std::string&);
template Arg Command::Option(const std::string&, std::vector<int>&, const std::string&);

Arg Command::Flag(const std::string& name, bool& out, const std::string& help) {
    return Arg(app_ ? app_->add_flag(name, out, help) : nullptr);
}

void Command::Action(std::function<int()> action) {
    if (!app_) return;
    // The callback runs only when CLI11 chooses this command during parse; RuntimeError is one of
    // CLI11's ParseErrors, so RunTool's first catch passes it to app.exit, which makes `code` the
    // run's exit code.
    app_->callback([action = std::move(action)] {
        if (int code = action(); code != 0) throw CLI::RuntimeError(code);
    });
}

FormatRegistrar::FormatRegistrar(RegisterFunction add) { Registry().push_back(add); }

Command AddFormat(Command root, const std::string& name, const std::string& description,
                  const std::string& source) {
    Command format = root.Sub(name, description);
    format.app_->require_subcommand(1);
    // The leading newline parts the footer from the command list in help; SourcesPage copies it as
    // is, so each heading is followed by a blank line.
    if (!source.empty()) format.app_->footer("\n" + source);
    // The format's own subcommand, description and footer are kept either way, so help still lists
    // it; only its contents are dropped.
    if (!OnlyFormat().empty() && name != OnlyFormat()) return Command(nullptr, root.PartTypes());
    return format;
}

std::string SourcesPage() {
    CLI::App app;
    // OnlyFormat is empty here (RunTool clears it), so every format is built whole, with no
    // part-type cache; only the footers are read.
    for (RegisterFunction add : Registry()) add(Command(&app, nullptr));
    const CLI::App& root = app;
    std::vector<const CLI::App*> formats = root.get_subcommands([](const CLI::App*) { return true; });
    std::sort(formats.begin(), formats.end(),
              [](const CLI::App* a, const CLI::App* b) { return a->get_name() < b->get_name(); });
    std::string page =
        "# What gk reads\n\n"
        "The sources of the data set and the files each `gk` format reads, with a small example each.\n"
        "`gk FORMAT --help` shows the same text after the format's commands. This page is made from\n"
        "that text: a test keeps it equal (`GK_REGENERATE_GOLDEN=1` rewrites it).\n";
    for (const CLI::App* format : formats) {
        const std::string footer = format->get_footer();
        if (footer.empty()) continue;
        page += "\n## gk " + format->get_name() + ": " + format->get_description() + "\n" + footer;
        // Keeps the next "## gk" heading on a line of its own when a footer lacks a final newline.
        if (page.back() != '\n') page += '\n';
    }
    return page;
}

void AddSourcePairs(Command command, std::vector<std::string>& files, const std::string& source,
                    const std::string& out) {
    command.Option("SRC OUT", files, source + ", then the " + out + " to write (more pairs: more files)")
        .Required();
}

int EachSourcePair(const std::vector<std::string>& files,
                   const std::function<int(const std::string&, const std::string&)>& make) {
    // With an odd count nothing is made: for example three files name the third as a source
    // without output and return 1.
    if (files.size() % 2 != 0) return ToolError(files.back(), "a source without the file to write from it");
    int code = 0;
    for (size_t i = 0; i < files.size(); i += 2)
        if (make(files[i], files[i + 1]) != 0) code = 1;
    return code;
}

int ToolError(const std::string& file, int line, const std::string& message) {
    std::cerr << "gk: " << file;
    if (line > 0) std::cerr << ':' << line;
    std::cerr << ": " << message << '\n';
    return 1;
}

int ToolError(const std::string& file, const std::string& message) { return ToolError(file, 0, message); }

std::string OpenProblem(const std::string& path) {
    if (platform::DirectoryExists(path)) return "cannot open " + path + ": it is a folder";
    // Cleared so that a value left by an earlier call is not reported; an open that fails without
    // setting errno gets the fallback reason.
    errno = 0;
    std::FILE* stream = platform::OpenFile(path, "rb");
    if (!stream)
        return "cannot open " + path + ": " + (errno ? std::strerror(errno) : "no such file or directory");
    std::fclose(stream);
    return {};
}

bool Readable(const std::string& path) {
    const std::string problem = OpenProblem(path);
    if (!problem.empty()) std::cerr << "gk: " << problem << '\n';
    return problem.empty();
}

bool ReadInput(const std::string& path, std::vector<uint8_t>& bytes) {
    if (!Readable(path)) return false;
    // Readable runs first, so a file that does not open is reported with its reason rather than as
    // unreadable.
    if (platform::ReadWholeFile(path, bytes)) return true;
    ToolError(path, "cannot read the file");
    return false;
}

std::string FolderOf(const std::string& path) {
    // Only '/' separates: "art/Cursors.json" gives "art", "Cursors.json" gives ".",
    // "/Cursors.json" gives "" (joined with "/name" it is still rooted).
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

std::unique_ptr<GKBuffer> PictureBuffer(const std::string& file, const std::string& what, int64_t w,
                                        int64_t h) {
    constexpr int kBits = 16;
    const int maxW = GKBuffer::MaxWidth(kBits), maxH = GKBuffer::kMaxHeight;
    // The sides are checked as int64_t before the int casts below, so a side past int's range is
    // reported, not wrapped.
    if (w < 1 || h < 1 || w > maxW || h > maxH) {
        ToolError(file, "the " + what + " would be " + std::to_string(w) + " x " + std::to_string(h) +
                            " pixels: too large for a picture (at most " + std::to_string(maxW) + " x " +
                            std::to_string(maxH) + ")");
        return nullptr;
    }
    auto buffer = std::make_unique<GKBuffer>(int(w), int(h), kBits, true);
    // Null pixels mean the allocation failed.
    if (!buffer->Pixels()) {
        ToolError(file,
                  "no memory for a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
        return nullptr;
    }
    buffer->SetPixelFormat(GKPixelFormat565);
    return buffer;
}

int RunTool(const std::vector<std::string>& args) {
    // A cache made for this run alone, dropped when it ends.
    PartTypeCache partTypes;
    return RunTool(args, partTypes);
}

int RunTool(const std::vector<std::string>& args, PartTypeCache& partTypes) {
    CLI::App app("gk, the Fanglerators data tool: gk <format> <action> ...", "gk");
    app.require_subcommand(1);
    // A run that names no format first ("--help", nothing, an unknown word) builds none whole.
    OnlyFormat() = args.empty() || args[0].empty() || args[0][0] == '-' ? "-" : args[0];
    for (RegisterFunction add : Registry()) add(Command(&app, &partTypes));
    // Cleared so that SourcesPage and later runs in the same process build every format whole
    // again.
    OnlyFormat().clear();
    // CLI11's vector overload of parse takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    } catch (const std::exception& error) {
        // Actions report their own failures; this only keeps a stray library throw readable.
        std::cerr << "gk: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace gk
