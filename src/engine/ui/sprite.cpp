/*
 * Accepts a file as an SVG picture by a case-sensitive text search for the opening of its element,
 * without parsing it.
 */
#include "engine/ui/sprite.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

void CheckSvgFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("the file cannot be read");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("the file cannot be read");
    // Comes before the search so that an empty file gets its own message.
    if (text.empty())
        throw std::runtime_error("the file is empty");
    if (text.find("<svg") == std::string::npos)
        throw std::runtime_error("not an SVG picture: no <svg> element");
}

}  // namespace engine
