#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

// The `gk` data tool's command registry. Each format's source file adds its own `gk <format>`
// subcommand with a static registrar, so main.cpp never lists the formats:
//
//     static void Register(CLI::App& root) {
//         CLI::App* text = gk::AddFormat(root, "text", "Text tables (.gkt)");
//         CLI::App* check = text->add_subcommand("check", "Check a text table");
//         auto file = std::make_shared<std::string>();
//         check->add_option("FILE", *file, "Text table")->required();
//         gk::SetAction(*check, [file] { return CheckTable(*file); });
//     }
//     static gk::FormatRegistrar registrar(Register);
//
// Option values live in shared_ptrs captured by the action: the CLI::App is built anew for every
// run, and the action outlives the registration function.
namespace gk {

using RegisterFunction = void (*)(CLI::App& root);

// Adds a format's registration function to the tool; constructed at static initialisation.
struct FormatRegistrar {
    explicit FormatRegistrar(RegisterFunction add);
};

// Adds `gk <name>`: a format whose actions are its subcommands (one of them is required).
CLI::App* AddFormat(CLI::App& root, const std::string& name, const std::string& description);

// Runs `action` when `command` is the chosen one; a non-zero result is the tool's exit code.
void SetAction(CLI::App& command, std::function<int()> action);

// Prints "gk: FILE:LINE: message" (no LINE when it is 0) to stderr and returns 1, the exit code of
// a failed action.
int ToolError(const std::string& file, int line, const std::string& message);
int ToolError(const std::string& file, const std::string& message);

// Runs the tool on the arguments that follow the program name; returns the exit code.
int RunTool(const std::vector<std::string>& args);

}  // namespace gk
