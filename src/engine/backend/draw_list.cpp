#include "engine/backend/draw_list.h"

namespace engine {

void DrawList::AddCommand(const TextureKey& texture, const ClipRect* clip, std::uint32_t first) {
    // Filled in place: a command put together on the stack and copied stalls on its bool.
    DrawCommand& command = commands.emplace_back();
    command.texture = texture;
    command.firstVertex = first;
    command.clipped = clip != nullptr;
    if (clip)
        command.clip = *clip;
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
