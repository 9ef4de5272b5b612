/*
 * Describes what the current frame shows, as JSON: the visible UI elements and the objects that
 * can be tapped. CollectUiDump walks the loaded scenes and fills a UiDump, giving positions in
 * screen pixels and, through the caller's toWindow, in window coordinates. UiDumpJson turns that
 * into text with ObjectWriter and AppendList, which append to one shared string, so the order of
 * calls is the order of the output. WriteUiDump puts the text in a file.
 */
#include "app/ui_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/output_file.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/services/touch_input_service.h"

namespace app {
namespace {

// Walks up to the root, putting each parent in front, as in Canvas/Popup/Close. Siblings with the
// same name share a path.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* o = object.Parent(); o; o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

// The first match wins, so the order decides for a type that passes more than one test. Whatever
// passes none, such as some other selectable, is an Element.
std::string KindOf(engine::UiElement& element) {
    if (dynamic_cast<engine::Button*>(&element))
        return "Button";
    if (dynamic_cast<engine::Slider*>(&element))
        return "Slider";
    if (dynamic_cast<engine::Image*>(&element))
        return "Image";
    if (dynamic_cast<engine::Text*>(&element))
        return "Text";
    return "Element";
}

float AlphaOf(engine::UiElement& element) {
    if (auto* image = dynamic_cast<engine::Image*>(&element))
        return image->EffectiveAlpha();
    if (auto* text = dynamic_cast<engine::Text*>(&element))
        return text->EffectiveAlpha();
    return 1;  // a selectable shows through the images on it
}

// Screen y grows upwards and window y downwards, so the top left corner is at y + height. If both
// are 1080 high, y 100 and height 50 give a top of 930, a bottom of 980 and again a height of 50.
engine::Rect WindowRectOf(const engine::Rect& r, const ToWindow& toWindow) {
    const engine::Vector2 topLeft = toWindow({r.x, r.y + r.height});
    const engine::Vector2 bottomRight = toWindow({r.x + r.width, r.y});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

// The comparisons are strict: a rectangle that only touches the screen's edge does not count, nor
// does one left without width or height.
bool Overlaps(const engine::Rect& r, float width, float height) {
    return r.width > 0 && r.height > 0 && r.x < width && r.y < height && r.x + r.width > 0 &&
           r.y + r.height > 0;
}

void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // char may be signed; without the cast, UTF-8 bytes from 0x80 up could be negative and
            // get escaped. They are copied as they are instead, while a control character such as
            // 0x01 becomes a four-digit hex escape.
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, float value) {
    char buffer[32];
    // NaN and infinity have no form in JSON, so they are written as 0.00.
    std::snprintf(buffer, sizeof buffer, "%.2f", std::isfinite(value) ? value : 0.0f);
    out += buffer;
}

void AppendPoint(std::string& out, engine::Vector2 p) {
    out += '[';
    AppendNumber(out, p.x);
    out += ", ";
    AppendNumber(out, p.y);
    out += ']';
}

// One JSON object on one line, its fields in the order they are added.
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : _out(out) {}
    // The closing brace comes from the destructor, so the text is complete only once the writer is
    // out of scope. With no field added, no opening brace was written either, hence the pair.
    ~ObjectWriter() { _out += _first ? "{}" : "}"; }
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    // Starts the next field; its value is appended right after.
    std::string& Key(std::string_view key) {
        // The first field opens the object, later ones put a comma first. Keys are not escaped, so
        // they must hold no quotes or backslashes.
        _out += _first ? "{\"" : ", \"";
        _first = false;
        _out += key;
        _out += "\": ";
        return _out;
    }
    void Text(std::string_view key, std::string_view text) { AppendEscaped(Key(key), text); }
    void Number(std::string_view key, float value) { AppendNumber(Key(key), value); }
    void Int(std::string_view key, long long value) { Key(key) += std::to_string(value); }
    void Bool(std::string_view key, bool value) { Key(key) += value ? "true" : "false"; }
    void Point(std::string_view key, engine::Vector2 p) { AppendPoint(Key(key), p); }
    void Rect(std::string_view key, const engine::Rect& r) {
        // Appends to the same string; its closing brace lands when the method returns, before the
        // outer writer's next field.
        ObjectWriter rect(Key(key));
        rect.Number("x", r.x);
        rect.Number("y", r.y);
        rect.Number("width", r.width);
        rect.Number("height", r.height);
    }

private:
    std::string& _out;
    bool _first = true;
};

// `"key": [...]` as a top-level field, one item a line.
template <typename T, typename WriteItem>
void AppendList(std::string& out, std::string_view key, const std::vector<T>& items,
                WriteItem writeItem) {
    out += "  \"";
    out += key;
    out += "\": [";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += i ? ",\n    " : "\n    ";
        // Made anew for each item, so that its destructor closes the object before the next comma.
        ObjectWriter item(out);
        writeItem(item, items[i]);
    }
    out += items.empty() ? "]" : "\n  ]";
}

}  // namespace

UiDump CollectUiDump(const ToWindow& toWindow, engine::Vector2 windowSize) {
    UiDump dump;
    dump.frame = engine::Time::FrameCount();
    const engine::Screen& screen = engine::Screen::Current();
    dump.screenWidth = screen.Width();
    dump.screenHeight = screen.Height();
    dump.windowSize = windowSize;
    const auto width = static_cast<float>(screen.Width());
    const auto height = static_cast<float>(screen.Height());

    struct Found {
        int sortOrder;
        std::size_t walk;
        UiDumpElement element;
    };
    std::vector<Found> found;
    // May be null: tap targets are then left out, while the UI elements are still collected.
    const engine::Camera* camera = engine::Camera::Main();
    for (engine::Scene* scene : engine::SceneManager::Current().LoadedScenes()) {
        for (engine::GameObject* root : scene->Roots()) {
            for (engine::UiElement* element :
                 root->GetComponentsInChildren<engine::UiElement>(false)) {
                if (!element->IsActiveAndEnabled())
                    continue;
                const engine::RectTransform& rect = element->GetRectTransform();
                const engine::Canvas* canvas = rect.FindCanvas();
                if (!canvas || !canvas->IsActiveAndEnabled() || AlphaOf(*element) <= 0)
                    continue;
                // As drawn (a popup scaled while it opens or closes), and only the part a scroll
                // view or another mask lets show.
                const auto corners = rect.DrawnCorners();
                // Grows into the upright box around all corners, so a rotated element is reported
                // by the rectangle that encloses it.
                engine::Vector2 low = corners[0], high = corners[0];
                for (const engine::Vector2& c : corners) {
                    low = {std::min(low.x, c.x), std::min(low.y, c.y)};
                    high = {std::max(high.x, c.x), std::max(high.y, c.y)};
                }
                engine::Rect screenRect = engine::Rect::FromMinMax(low, high);
                if (const auto clip = engine::RectMask::ClipFor(element->GetGameObject()))
                    screenRect = engine::Intersect(screenRect, *clip);
                // Tested after the clipping, so an element scrolled out of its view is left out
                // even where it lies within the screen.
                if (!Overlaps(screenRect, width, height))
                    continue;
                UiDumpElement e;
                const engine::GameObject& object = element->GetGameObject();
                e.name = object.Name();
                e.path = PathOf(object);
                e.kind = KindOf(*element);
                e.rect = screenRect;
                e.windowRect = WindowRectOf(screenRect, toWindow);
                if (auto* text = dynamic_cast<engine::Text*>(element)) {
                    e.text = text->GetText();
                } else if (dynamic_cast<engine::Selectable*>(element)) {
                    // A button reads as what is written on it.
                    for (engine::Text* label : object.GetComponentsInChildren<engine::Text>()) {
                        // Inactive labels are passed over; the first active one gives the text,
                        // and without one the field keeps its default.
                        if (label->IsActiveAndEnabled()) {
                            e.text = label->GetText();
                            break;
                        }
                    }
                }
                // Looked up through the parents, so a label on a button reports the button's
                // state. With no selectable there, the field keeps its default.
                if (auto* selectable = object.GetComponentInParent<engine::Selectable>())
                    e.interactable = selectable->IsInteractable();
                found.push_back({canvas->SortOrder, found.size(), std::move(e)});
            }
            if (!camera)
                continue;
            for (engine::Collider* collider :
                 root->GetComponentsInChildren<engine::Collider>(false)) {
                // The collider and the touch target have to sit on the same object; a target on a
                // parent is not found here.
                if (!collider->IsActiveAndEnabled() ||
                    !collider->GetGameObject().GetComponent<kelvo::ITouchRaycastTarget>())
                    continue;
                const engine::Bounds bounds = collider->WorldBounds();
                const engine::Vector3 projected =
                    camera->WorldToScreenPoint((bounds.min + bounds.max) * 0.5f);
                const engine::Vector2 center{projected.x, projected.y};
                // A point behind the camera can still project into the screen, so depth is checked
                // too. Written as a negation, the test also rejects NaN.
                if (!(projected.z > 0) || !engine::Rect{0, 0, width, height}.Contains(center))
                    continue;
                const engine::GameObject& object = collider->GetGameObject();
                dump.tapTargets.push_back(
                    {object.Name(), PathOf(object), center, toWindow(center)});
            }
        }
    }
    // Lower canvases come first, and the sort has to be stable so that elements of equal order
    // keep the order of the walk. Sort orders 0, 10, 0 give the first, third and second element.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.sortOrder < b.sortOrder;
    });
    for (Found& f : found)
        dump.elements.push_back(std::move(f.element));
    return dump;
}

std::string UiDumpJson(const UiDump& dump) {
    std::string out = "{\n  \"frame\": " + std::to_string(dump.frame) + ",\n  \"screen\": ";
    {
        // The block around the writer matters: its destructor must add the closing brace before
        // the comma that follows.
        ObjectWriter screen(out);
        screen.Int("width", dump.screenWidth);
        screen.Int("height", dump.screenHeight);
    }
    out += ",\n  \"window\": ";
    {
        ObjectWriter window(out);
        window.Number("width", dump.windowSize.x);
        window.Number("height", dump.windowSize.y);
    }
    out += ",\n";
    AppendList(out, "elements", dump.elements, [](ObjectWriter& o, const UiDumpElement& e) {
        o.Text("name", e.name);
        o.Text("path", e.path);
        o.Text("kind", e.kind);
        o.Rect("rect", e.rect);
        o.Rect("windowRect", e.windowRect);
        o.Text("text", e.text);
        o.Bool("interactable", e.interactable);
    });
    // AppendList ends without a comma or line break, so both are added between the lists.
    out += ",\n";
    AppendList(out, "tapTargets", dump.tapTargets, [](ObjectWriter& o, const UiDumpTapTarget& t) {
        o.Text("name", t.name);
        o.Text("path", t.path);
        o.Point("center", t.center);
        o.Point("windowCenter", t.windowCenter);
    });
    out += "\n}\n";
    return out;
}

void WriteUiDump(const UiDump& dump, const std::filesystem::path& file) {
    engine::WriteOutputFile(file, UiDumpJson(dump), "the UI dump");
}

}  // namespace app
