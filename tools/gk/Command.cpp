#include "tools/gk/Command.h"

#include <iostream>

namespace gk {
namespace {

// Function-local so that registrars in other files may run first, in any order.
std::vector<RegisterFunction>& Registry() {
    static std::vector<RegisterFunction> registry;
    return registry;
}

}  // namespace

FormatRegistrar::FormatRegistrar(RegisterFunction add) { Registry().push_back(add); }

CLI::App* AddFormat(CLI::App& root, const std::string& name, const std::string& description) {
    CLI::App* format = root.add_subcommand(name, description);
    format->require_subcommand(1);
    return format;
}

void SetAction(CLI::App& command, std::function<int()> action) {
    command.callback([action = std::move(action)] {
        if (int code = action(); code != 0) throw CLI::RuntimeError(code);
    });
}

int ToolError(const std::string& file, int line, const std::string& message) {
    std::cerr << "gk: " << file;
    if (line > 0) std::cerr << ':' << line;
    std::cerr << ": " << message << '\n';
    return 1;
}

int ToolError(const std::string& file, const std::string& message) { return ToolError(file, 0, message); }

int RunTool(const std::vector<std::string>& args) {
    CLI::App app("gk, the Fanglerators data tool: gk <format> <action> ...", "gk");
    app.require_subcommand(1);
    for (RegisterFunction add : Registry()) add(app);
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
