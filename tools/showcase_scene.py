#!/usr/bin/env python3
"""Writes the showcase scene, tests/data/showcase/Scenes/Showcase.json.

The showcase is the subject of the golden screenshots and of the window test: every mesh
shape under the light, lines, a particle burst, and the screens' widgets (images, fills,
buttons in each state, wrapped rich text with inline sprites, a scroll view, a closing
popup). The city part is laid out from tables here rather than written by hand; rerun after
changing it: python3 tools/showcase_scene.py (--out DIR writes into DIR instead)
"""

import argparse
import json
import os

# Where the scene goes; main() may point it elsewhere.
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "showcase")

# ---------------------------------------------------------------- the city

WALLS = ["WallSand", "WallCoral", "WallSky", "WallCream", "WallMint"]
ROOFS = ["RoofRed", "RoofBlue", "RoofBrown"]


def obj(name, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0), components=(), children=(),
        **extra):
    o = {"name": name, "transform": {"position": list(position), "rotation": list(rotation),
                                     "scale": list(scale)}}
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def mesh(shape, material):
    return {"class": "MeshRenderer",
            "fields": {"Mesh": shape, "Materials": ["Materials/" + material]}}


def block(name, shape, material, position, scale, rotation=(0, 0, 0)):
    return obj(name, position, scale, rotation, [mesh(shape, material)])


def house(name, x, z, storeys, wall, roof, wedge, facing):
    """A house of `storeys` on a 2.2 x 2.2 lot, windows in rows on the sides facing the camera."""
    height = 0.9 * storeys
    facing_x = 1 if x > 0 else -1
    parts = [block("Walls", "Box", wall, (0, height / 2, 0), (2.0, height, 2.0))]
    if wedge:
        parts.append(block("Roof", "Wedge", roof, (0, height + 0.45, 0), (2.2, 0.9, 2.2),
                           (0, 90 * facing, 0)))
    else:
        parts.append(block("Roof", "Box", roof, (0, height + 0.08, 0), (2.1, 0.16, 2.1)))
    for storey in range(storeys):
        for column in (-0.5, 0.5):
            parts.append(block("Window", "Box", "Window",
                               (column, 0.9 * storey + 0.5, -1.01), (0.42, 0.42, 0.04)))
            # The side walls the camera sees on either side of the avenue.
            parts.append(block("SideWindow", "Box", "Window",
                               (-1.01 * facing_x, 0.9 * storey + 0.5, column), (0.04, 0.42, 0.42)))
    return obj(name, (x, 0, z), children=parts)


def lamp(name, x, z):
    return obj(name, (x, 0, z), children=[
        block("Pole", "Cylinder", "Tyre", (0, 0.6, 0), (0.08, 1.2, 0.08)),
        block("Head", "Cylinder", "Lamp", (0, 1.25, 0), (0.3, 0.12, 0.3)),
    ])


def round_tree(name, x, z):
    return obj(name, (x, 0, z), children=[
        block("Trunk", "Cylinder", "Trunk", (0, 0.3, 0), (0.2, 0.6, 0.2)),
        block("Crown", "Cylinder", "CrownLight", (0, 0.9, 0), (0.9, 0.6, 0.9)),
        block("Top", "Cylinder", "CrownDark", (0, 1.35, 0), (0.55, 0.4, 0.55)),
    ])


def tree(name, x, z, tall):
    return obj(name, (x, 0, z), children=[
        block("Trunk", "Cylinder", "Trunk", (0, 0.35, 0), (0.25, 0.7, 0.25)),
        block("Crown", "Box", "CrownDark" if tall else "CrownLight", (0, 1.0, 0), (1.0, 0.8, 1.0),
              (0, 45, 0)),
        block("Top", "Box", "CrownLight", (0, 1.55, 0), (0.6, 0.5, 0.6), (0, 20, 0)),
    ])


def city():
    objects = [block("Ground", "Plane", "Grass", (0, 0, 6), (44, 1, 64)),
               block("Park", "Plane", "Park", (-5.2, 0.01, -3.2), (4.6, 1, 4.6))]
    # Roads: one along z through the middle, crossings along x every 8 units.
    objects.append(block("Avenue", "Box", "Asphalt", (0, 0.05, 6), (2.2, 0.1, 64)))
    for i, z in enumerate(range(-10, 34, 8)):
        objects.append(block(f"Street{i}", "Box", "Asphalt", (0, 0.05, z), (44, 0.1, 2.2)))
        objects.append(block(f"Kerb{i}", "Box", "Pavement", (0, 0.03, z + 1.35), (44, 0.06, 0.5)))
    for i, z in enumerate(range(-16, 38, 2)):
        objects.append(block(f"Dash{i}", "Box", "Dash", (0, 0.11, z), (0.15, 0.02, 0.9)))
    # Houses on both sides of the avenue, block by block; the palette turns with the lot.
    lot = 0
    for row, z in enumerate(range(-7, 34, 8)):
        for side in (-1, 1):
            for column in range(4):
                for depth in (0, 1):
                    x = side * (2.6 + 2.6 * column)
                    zz = z + 2.6 * depth
                    if row == 0 and side == -1 and column < 2:
                        continue  # the park
                    if row == 1 and side == 1 and column < 2:
                        continue  # the station's lot
                    storeys = 1 + (lot * 7 + column) % 4
                    objects.append(house(f"House{lot}", x, zz, storeys, WALLS[lot % 5],
                                         ROOFS[lot % 3], wedge=(lot % 3 != 2), facing=lot % 2))
                    lot += 1
    for i, (x, z) in enumerate([(-6.4, -4.4), (-4.0, -2.0), (-6.0, -1.6), (-3.8, -4.6),
                                (1.7, 12.5), (-1.7, 20.5), (1.7, 28.5), (-1.7, 4.5)]):
        objects.append(tree(f"Tree{i}", x, z, i % 2 == 0))
    for i, z in enumerate(range(-14, 32, 3)):
        objects.append(lamp(f"LampW{i}", -1.35, z + 0.5))
        objects.append(lamp(f"LampE{i}", 1.35, z))
    for i, (x, z) in enumerate([(-4.4, -6.3), (-6.6, -6.3), (-2.5, -6.2), (2.6, -1.3), (6.0, -1.3),
                                (9.0, -1.3), (2.7, 9.7), (6.3, 9.7), (-2.8, 17.7), (-6.0, 17.7),
                                (2.8, 17.7), (8.3, 9.6), (-9.0, 1.6), (-9.6, 9.7), (-8.6, 17.6),
                                (9.3, 17.7), (-3.0, 1.5), (-5.5, -8.6), (3.0, -8.6), (6.0, -8.6)]):
        objects.append(round_tree(f"RoundTree{i}", x, z))
    objects.append(station())
    # Sparks over the park, where the popup leaves the city in view.
    objects.append(obj("Sparks", (-4.8, 2.2, -3.4), rotation=(-90, 0, 0), components=[{
            "class": "ParticleSystem",
            "fields": {"Loop": True, "Duration": 1.2, "BurstCount": 40, "EmissionRate": 30,
                       "Lifetime": [0.8, 1.4], "Speed": [3, 5], "StartSize": 0.35,
                       "EndSize": 0.1, "StartColor": "#FFD54F", "EndColor": "#FF8E1700",
                       "Gravity": [0, -5, 0], "Shape": "Cone", "Angle": 30, "Radius": 0.3,
                       "MaxParticles": 200, "Seed": 7, "PlayOnAwake": True}}]))

    objects.append(police_car())
    objects.append(obj("Route", components=[{
        "class": "LineRenderer",
        "fields": {"Points": [[0.5, 0.14, -8.5], [0.5, 0.14, 2.0], [4.5, 0.14, 2.0],
                              [9.0, 0.14, 2.0]],
                   "Width": 0.35, "Color": "#38B6FF", "UseWorldSpace": True}}]))
    objects.append(obj("Destination", (9.0, 0.2, 2.0), (0.7, 0.08, 0.7),
                       components=[mesh("Cylinder", "Route")]))
    return obj("City", children=objects)


def station():
    return obj("PoliceStation", (4.4, 0, 2.4 + 4.6), layer=0, components=[
        {"class": "BoxCollider", "fields": {"Center": [0, 1.4, 0], "Size": [4.4, 2.8, 3.6]}},
        {"class": "AudioSource", "id": "stationSound",
         "fields": {"Clip": "Audio/Tap", "Volume": 0.9}},
        {"class": "ShowcaseTapTarget", "fields": {"_sound": {"ref": "stationSound"}}},
    ], children=[
        block("Walls", "Box", "StationWhite", (0, 1.2, 0), (4.4, 2.4, 3.6)),
        block("Band", "Box", "StationBlue", (0, 2.3, 0), (4.5, 0.35, 3.7)),
        block("Roof", "Box", "Pavement", (0, 2.52, 0), (4.5, 0.1, 3.7)),
        block("Sign", "Box", "StationBlue", (0, 2.95, -0.8), (2.0, 0.7, 0.3)),
        block("LightRed", "Box", "LightRed", (-0.35, 2.7, 0.6), (0.6, 0.25, 0.3)),
        block("LightBlue", "Box", "LightBlue", (0.35, 2.7, 0.6), (0.6, 0.25, 0.3)),
        block("Door", "Box", "StationBlue", (0, 0.55, -1.82), (1.0, 1.1, 0.05)),
        block("Forecourt", "Box", "Pavement", (0, 0.06, -2.7), (4.4, 0.12, 1.8)),
    ])


def police_car():
    return obj("PoliceCar", (0.5, 0, -3.0), components=[], children=[
        block("Body", "Box", "StationWhite", (0, 0.3, 0), (0.9, 0.35, 1.8)),
        block("Cabin", "Box", "StationBlue", (0, 0.62, -0.1), (0.8, 0.3, 0.9)),
        block("LightRed", "Box", "LightRed", (-0.18, 0.82, -0.1), (0.3, 0.1, 0.2)),
        block("LightBlue", "Box", "LightBlue", (0.18, 0.82, -0.1), (0.3, 0.1, 0.2)),
        block("WheelFL", "Cylinder", "Tyre", (-0.48, 0.15, 0.55), (0.3, 0.1, 0.3), (0, 0, 90)),
        block("WheelFR", "Cylinder", "Tyre", (0.48, 0.15, 0.55), (0.3, 0.1, 0.3), (0, 0, 90)),
        block("WheelBL", "Cylinder", "Tyre", (-0.48, 0.15, -0.55), (0.3, 0.1, 0.3), (0, 0, 90)),
        block("WheelBR", "Cylinder", "Tyre", (0.48, 0.15, -0.55), (0.3, 0.1, 0.3), (0, 0, 90)),
    ])


# ---------------------------------------------------------------- the screens

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), position=(0, 0), size=(100, 100)):
    return {"class": "RectTransform",
            "fields": {"AnchorMin": list(anchor_min), "AnchorMax": list(anchor_max or anchor_min),
                       "Pivot": list(pivot), "AnchoredPosition": list(position),
                       "SizeDelta": list(size)}}


# Rounded shapes drawn for the size they are shown at, so their corners keep their radius.
SHAPES = {}


def shape(kind, width, height):
    """The sprite name of a white `kind` (card, pill or button) of width x height."""
    name = f"{kind.capitalize()}{width}x{height}"
    if kind == "card":
        body = f'<rect x="0" y="0" width="{width}" height="{height}" rx="36" fill="#FFFFFF"/>'
    elif kind == "circle":
        body = (f'<circle cx="{width / 2}" cy="{height / 2}" r="{width / 2 - 4}" fill="#FFFFFF" '
                f'stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="6"/>')
    elif kind == "pill":
        body = (f'<rect x="0" y="0" width="{width}" height="{height}" rx="{height / 2}" '
                f'fill="#FFFFFF"/>')
    else:  # a button: a darker bottom edge so it looks pressable, and a soft shine on top
        edge = max(8, height // 12)
        body = (f'<rect x="0" y="{edge}" width="{width}" height="{height - edge}" rx="28" '
                f'fill="#A8A8A8"/>'
                f'<rect x="0" y="0" width="{width}" height="{height - edge}" rx="28" '
                f'fill="#FFFFFF"/>'
                f'<rect x="16" y="8" width="{width - 32}" height="{(height - edge) // 4}" '
                f'rx="{(height - edge) // 8}" fill="#FFFFFF" fill-opacity="0.35"/>')
    SHAPES[name] = (width, height,
                    f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                    f'viewBox="0 0 {width} {height}">{body}</svg>\n')
    return name


def image(color="#FFFFFF", sprite=None, raycast=True, **fields):
    f = {"Color": color, "RaycastTarget": raycast}
    if sprite:
        f["Sprite"] = "Sprites/" + sprite
    f.update(fields)
    return {"class": "Image", "fields": f}


def text(value, size=36, color="#2B2F36", alignment="Left", **fields):
    f = {"Text": value, "FontSize": size, "Color": color, "Alignment": alignment}
    f.update(fields)
    return {"class": "Text", "fields": f}


def ui(name, rect_component, *components, children=(), **extra):
    o = {"name": name, "components": [rect_component, *components]}
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def label(value, size=40, color="#FFFFFF", **fields):
    return ui("Label", rect((0, 0), (1, 1), position=(0, 6), size=(0, -12)),
              text(value, size, color, "Center", FontStyle="Bold", VerticalAlignment="Middle",
                   **fields))


def pill(name, x, icon, value):
    return ui(name, rect((0, 1), pivot=(0, 1), position=(x, -70), size=(300, 96)),
              image("#22306ACC", shape("pill", 300, 96), raycast=False), children=[
                  ui("Icon", rect((0, 0.5), pivot=(0, 0.5), position=(12, 0), size=(72, 72)),
                     image(sprite=icon, raycast=False)),
                  ui("Value", rect((0, 0), (1, 1), position=(44, 0), size=(-100, 0)),
                     text(value, 44, "#FFFFFF", "Center", FontStyle="Bold",
                          VerticalAlignment="Middle")),
              ])


def darker(color, by=0.8):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (int(r * by), int(g * by), int(b * by))


def button_component(color, interactable=True, id=None):
    """A button whose tints carry its colour: darker while held, grey when it cannot be used."""
    b = {"class": "Button",
         "fields": {"Interactable": interactable, "NormalColor": color,
                    "PressedColor": darker(color, 0.75), "DisabledColor": "#9AA0A8"}}
    if id:
        b["id"] = id
    return b


def button(name, x, caption, color, interactable=True, extra=(), label_id=None):
    lab = label(caption, 40)
    if label_id:
        lab["components"][1]["id"] = label_id
    return ui(name, rect((0, 1), pivot=(0, 1), position=(x, -120), size=(300, 150)),
              image("#FFFFFF", shape("button", 300, 150)),
              button_component(color, interactable, id=name), *extra, children=[lab])


PORTRAITS = ["RosaBrindlewick", "OttoVexley", "PimTallow", "LydiaCorvane", "HectorQuimsby",
             "MiraKestrelle"]
NAMES = ["Rosa Brindlewick", "Otto Vexley", "Pim Tallow", "Lydia Corvane", "Hector Quimsby",
         "Mira Kestrelle"]


def list_row(i):
    return ui(f"Row{i}", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 120)),
              image("#F2F4F7" if i % 2 else "#E6EAF0", shape("card", 948, 120), raycast=False),
              children=[
                  ui("Portrait", rect((0, 0.5), pivot=(0, 0.5), position=(12, 0), size=(100, 100)),
                     image(sprite=PORTRAITS[i % len(PORTRAITS)], raycast=False)),
                  ui("Name", rect((0, 0.5), pivot=(0, 0.5), position=(130, 14), size=(440, 50)),
                     text(NAMES[i % len(NAMES)], 36, FontStyle="Bold")),
                  ui("Price", rect((0, 0.5), pivot=(0, 0.5), position=(130, -28), size=(440, 40)),
                     text(f"<sprite=31> {(i + 1) * 3}", 30, "#5A6170")),
                  ui("Arrest", rect((1, 0.5), pivot=(1, 0.5), position=(-12, 0), size=(180, 90)),
                     image("#FFFFFF", shape("button", 180, 90)),
                     button_component("#3DBB4A", i % 3 != 0),
                     children=[label("Arrest", 32)]),
              ])


def hud():
    rows = [list_row(i) for i in range(36)]
    panel_children = [
        ui("Title", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -24), size=(-80, 70)),
           text("Showcase", 52, "#2B2F36", "Center", FontStyle="Bold")),
        button("BuyButton", 40, "Buy", "#3DBB4A", True,
               extra=[{"class": "AudioSource", "id": "buySound",
                       "fields": {"Clip": "Audio/Click", "Volume": 1.0}},
                      {"class": "ShowcaseButton",
                       "fields": {"_button": {"ref": "BuyButton"}, "_sound": {"ref": "buySound"},
                                  "_label": {"ref": "buyLabel"}, "_caption": "Bought"}}],
               label_id="buyLabel"),
        button("HoldButton", 360, "Hold", "#FF8E17", True),
        button("DisabledButton", 680, "Locked", "#3DBB4A", False),
        ui("Progress", rect((0, 1), pivot=(0, 1), position=(40, -300), size=(620, 44)),
           image("#DDE1E7", shape("pill", 620, 44), raycast=False), children=[
               ui("Fill", rect((0, 0), (1, 1), size=(0, 0)),
                  image("#3DBB4A", shape("pill", 620, 44), raycast=False, FillMethod="Horizontal",
                        FillAmount=0.5)),
               ui("Value", rect((0, 0), (1, 1), size=(0, 0)),
                  text("50 %", 30, "#2B2F36", "Center", FontStyle="Bold",
                       VerticalAlignment="Middle")),
           ]),
        ui("Timer", rect((1, 1), pivot=(1, 1), position=(-40, -270), size=(140, 140)),
           image("#DDE1E7", "Ring", raycast=False), children=[
               ui("Fill", rect((0, 0), (1, 1), size=(0, 0)),
                  image("#FF8E17", "Ring", raycast=False, FillMethod="Radial360", FillAmount=0.7)),
               ui("Icon", rect(size=(72, 72)), image(sprite="Robbery", raycast=False)),
           ]),
        ui("Story", rect((0, 1), pivot=(0, 1), position=(40, -370), size=(620, 170)),
           text("Arrest <color=#E2473B>Rosa Brindlewick</color> for <sprite=31> 12 evidence "
                "and the city pays <sprite=44> 12.3K. Gems <sprite=43> speed it up.", 34)),
        ui("List", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 24), size=(-48, 300)),
           image("#CFD3D8", shape("card", 972, 300)),
           {"class": "ScrollRect", "fields": {"Content": {"ref": "listContent"},
                                              "Horizontal": False, "Vertical": True,
                                              "Elasticity": 0.1, "DragThreshold": 10}},
           children=[
               ui("Content", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-24, 0)),
                  {"class": "VerticalLayoutGroup",
                   "fields": {"Spacing": 10, "Padding": {"Left": 0, "Right": 0, "Top": 12,
                                                         "Bottom": 12}}},
                  {"class": "ContentSizeFitter",
                   "fields": {"HorizontalFit": "Unconstrained", "VerticalFit": "PreferredSize"}},
                  id="listContent", children=rows),
           ]),
    ]
    return ui("HUD", rect(), {"class": "Canvas", "id": "hudCanvas",
                              "fields": {"SortOrder": 10, "ReferenceResolution": [1080, 1920],
                                         "MatchWidthOrHeight": 0, "Sprites": "Sprites/SpriteTable"}},
              children=[
                  pill("Money", 40, "Money", "12.3K"),
                  pill("Gems", 390, "Gems", "250"),
                  pill("Evidence", 740, "Evidence", "36"),
                  ui("Panel", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 60), size=(-60, 860)),
                     image("#FFFFFF", shape("card", 1020, 860)), children=panel_children),
              ])


def popup():
    card = ui("Card", rect(position=(0, 420), size=(760, 520)),
              image("#FFFFFF", shape("card", 760, 520)),
              {"class": "ShowcasePopupLoop",
               "fields": {"_group": {"ref": "popupGroup"}, "_shown": 1.5, "_hidden": 0.5,
                          "_offset": 0.0}},
              children=[
                  ui("Title", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -30), size=(-60, 70)),
                     text("Station upgraded!", 48, "#2B2F36", "Center", FontStyle="Bold")),
                  ui("Body", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -120), size=(-80, 180)),
                     text("Income <sprite=44> 1.2K per mission. A new car joins the station.", 36,
                          "#2B2F36", "Center")),
                  ui("Great", rect((0.5, 0), pivot=(0.5, 0), position=(0, 40), size=(360, 150)),
                     image("#FFFFFF", shape("button", 360, 150)), button_component("#3DBB4A"),
                     children=[label("Great", 44)]),
                  ui("Close", rect((1, 1), pivot=(0.5, 0.5), position=(-20, -20), size=(90, 90)),
                     image("#E2473B", shape("circle", 90, 90)), {"class": "Button", "fields": {}},
                     children=[ui("Label", rect((0, 0), (1, 1), size=(0, 0)),
                                  text("X", 44, "#FFFFFF", "Center", FontStyle="Bold",
                                       VerticalAlignment="Middle"))]),
              ])
    return ui("Popups", rect(), {"class": "Canvas",
                                 "fields": {"SortOrder": 20, "ReferenceResolution": [1080, 1920],
                                            "MatchWidthOrHeight": 0,
                                            "Sprites": "Sprites/SpriteTable"}},
              children=[ui("Popup", rect((0, 0), (1, 1), size=(0, 0)),
                           {"class": "CanvasGroup", "id": "popupGroup", "fields": {}},
                           children=[ui("Dim", rect((0, 0), (1, 1), size=(0, 0)),
                                        image("#0000008C", raycast=False)),
                                     card])])


def scene():
    camera = obj("Main Camera", (0, 33, -27), rotation=(54, 0, 0), components=[
        {"class": "Camera", "fields": {"IsMain": True, "FieldOfView": 38, "NearClipPlane": 0.5,
                                       "FarClipPlane": 200}}])
    touch = obj("TouchInput", components=[
        {"class": "TouchInputService",
         "fields": {"_canvas": {"ref": "hudCanvas"}, "_raycastMask": 1}}])
    return {"objects": [camera, city(), touch, hud(), popup()]}


# ---------------------------------------------------------------- assets

MATERIALS = {
    "Grass": "#7CC36B", "Park": "#5FAE55", "Asphalt": "#59606B", "Dash": "#F4F4F4",
    "Pavement": "#CFD3D8", "WallSand": "#F6D8A8", "WallCoral": "#F2B8A0", "WallSky": "#B8D8E8",
    "WallCream": "#E8E0C8", "WallMint": "#C8E0B0", "RoofRed": "#C0504A", "RoofBlue": "#4A78C0",
    "RoofBrown": "#7A5A48", "Window": "#4A5A70", "Trunk": "#6B4A2E", "CrownDark": "#3F9A4A",
    "CrownLight": "#56B85A", "StationWhite": "#F7F7F7", "StationBlue": "#2F5FD0",
    "LightRed": "#E53935", "Lamp": "#FFE082", "LightBlue": "#1E88E5", "Tyre": "#2B2F36", "Route": "#38B6FF",
}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def main():
    global ROOT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=ROOT,
                        help="folder to write into (default: the repository's tests/data/showcase/)")
    ROOT = parser.parse_args().out
    write("Scenes/Showcase.json", scene())
    os.makedirs(os.path.join(ROOT, "Resources", "Sprites"), exist_ok=True)
    for name, (width, height, svg) in SHAPES.items():
        with open(os.path.join(ROOT, "Resources", "Sprites", name + ".svg"), "w") as out:
            out.write(svg)
        write(f"Resources/Sprites/{name}.json",
              {"class": "Sprite", "fields": {"File": f"Resources/Sprites/{name}.svg",
                                             "Size": [width, height]}})
    for name, color in MATERIALS.items():
        write(f"Resources/Materials/{name}.json", {"class": "Material", "fields": {"Color": color}})


if __name__ == "__main__":
    main()
