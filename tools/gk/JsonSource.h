#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// A JSON source of the data set, read so that every string, number and truth value remembers its
// line: a tool's complaint about a value names the source file and that line. Comments (// and
// /* */) are allowed. Values are read through Value(); containers are plain JSON.
namespace gk {

class JsonSource {
public:
    // Reads and parses the file; on failure prints "gk: FILE:LINE: ..." and returns false.
    [[nodiscard]] bool Load(const std::string& path);
    // The same for text already in memory, `name` standing for the file in complaints.
    [[nodiscard]] bool Parse(const std::string& name, std::string_view text);

    const nlohmann::json& Root() const { return root_; }
    const std::string& Path() const { return path_; }

    // The plain value of a node (itself for objects and arrays).
    static const nlohmann::json& Value(const nlohmann::json& node);
    // The line a value was read on; 0 for objects and arrays.
    static int Line(const nlohmann::json& node);
    // The node a complaint about this one names: objects and lists have no line of their own, so
    // their first value (the node itself when it has none).
    static const nlohmann::json& Where(const nlohmann::json& node);
    // The text of a string node, or null when it is no string.
    static const std::string* Text(const nlohmann::json& node);

    // Prints "gk: FILE:LINE: message" for the node and returns 1.
    int Error(const nlohmann::json& node, const std::string& message) const;
    // The same, for the file as a whole.
    int Error(const std::string& message) const;

    // Checks that an object has only the keys named (a misspelt key is an error). True when fine.
    bool OnlyKeys(const nlohmann::json& object, std::initializer_list<const char*> keys) const;

private:
    std::string path_;
    nlohmann::json root_;
};

}  // namespace gk
