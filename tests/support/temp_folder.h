#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace siren::testing {

// A fresh folder of its own (a content folder, a save folder), removed with everything in it
// when this goes.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "siren") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        // mkdtemp overwrites the X's in place, so the buffer must be writable and afterwards holds
        // the real name.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temp folder under " + pattern);
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(_path, ec);
    }
    // Two owners would each delete the same folder; this rules out moves too.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Only joins the path; nothing is created on disk.
    std::filesystem::path operator/(std::string_view name) const { return _path / name; }
    const std::filesystem::path& Path() const { return _path; }

    // Writes `text` as the whole of the file at `relative`, making its folders on the way.
    void Write(std::string_view relative, std::string_view text) const {
        const std::filesystem::path file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush())
            throw std::runtime_error("cannot write " + file.string());
    }

private:
    std::filesystem::path _path;
};

}  // namespace siren::testing
