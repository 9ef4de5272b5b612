#include "engine/backend/draw_list.h"

namespace engine {

DrawVertex* DrawList::Append(const TextureKey& texture, const ClipRect* clip,
                             std::uint32_t vertexCount) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    DrawCommand* last = commands.empty() ? nullptr : &commands.back();
    const bool joins = last && last->texture.kind == texture.kind &&
                       last->clipped == (clip != nullptr) && (!clip || last->clip == *clip) &&
                       (texture.kind == TextureKind::None ||
                        (last->texture.style == texture.style &&
                         last->texture.width == texture.width &&
                         last->texture.height == texture.height &&
                         last->texture.pixelSize == texture.pixelSize &&
                         Name(last->texture) == Name(texture)));
    if (joins) {
        last->vertexCount += vertexCount;
    } else {
        DrawCommand command;
        command.texture = texture;
        command.firstVertex = first;
        command.vertexCount = vertexCount;
        command.clipped = clip != nullptr;
        if (clip)
            command.clip = *clip;
        commands.push_back(command);
    }
    vertices.resize(vertices.size() + vertexCount);
    return vertices.data() + first;
}

DrawVertex* DrawList::Append(TextureKey texture, std::string_view name, const ClipRect* clip,
                             std::uint32_t vertexCount) {
    // Joining the last command needs no second copy of the name.
    if (!commands.empty()) {
        const DrawCommand& last = commands.back();
        if (last.texture.kind == texture.kind && Name(last.texture) == name) {
            texture.nameBegin = last.texture.nameBegin;
            texture.nameLength = last.texture.nameLength;
            return Append(texture, clip, vertexCount);
        }
    }
    SetName(texture, name);
    return Append(texture, clip, vertexCount);
}

}  // namespace engine
