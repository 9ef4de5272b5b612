#!/usr/bin/env python3
"""Writes the game's scenes and the city content from the layout description tools/cities.json.

Out come assets/Scenes/Boot.json (the loading screen and the start-up list), Level1.json and
Level2.json (the two cities), the police car templates, the mission house template, the global
upgrades and boosters, the cities' materials and the pictures of the loading screen. The street
plan is the same kit in both cities: four districts stacked northwards, each 26 units deep, an
avenue up the middle and a side street on either side, two cross streets per district. Standard
library only; rerun after changing the description: python3 tools/city_gen.py
(--out DIR writes into DIR instead of assets/; the criminals are still read from assets/).
"""

import argparse
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "assets", "Resources")
# Where the output goes; main() may point it elsewhere.
ASSETS = os.path.join(HERE, "..", "assets")

DISTRICT_DEPTH = 26
SIDE_X = 9.0          # the side streets
ROAD = 2.2            # road width
CAMERA_HEIGHT = 30.0
CAMERA_PITCH = 54.0
CAMERA_BACK = CAMERA_HEIGHT / math.tan(math.radians(CAMERA_PITCH))
CAMERA_FOV = 38.0
# The pan follows the ground the finger crosses, on the ground plane: 1 keeps the ground under
# the finger on both axes.
CAMERA_SENSITIVITY = 1
# A tapped station or house is brought below the screen's middle: its world popup opens above
# it and must stay clear of the HUD's top rows.
TARGET_LEAD = 5.0
# A waterfront city's quay runs from the outer street's pavement to the water's edge.
QUAY_FROM = SIDE_X + ROAD / 2 + 0.6
QUAY_EDGE = 13.0

# Palettes: the same kit, two moods. Colours are the art direction's starting points.
PALETTES = {
    "sunny": {
        "Grass": "#7CC36B", "Park": "#5FAE55", "Asphalt": "#59606B", "Dash": "#F4F4F4",
        "Pavement": "#CFD3D8", "Window": "#4A5A70", "Trunk": "#6B4A2E",
        "CrownDark": "#3F9A4A", "CrownLight": "#56B85A", "Water": "#4FB3E8", "Sand": "#EED9A4",
        "Walls": ["#F6D8A8", "#F2B8A0", "#B8D8E8", "#E8E0C8", "#C8E0B0"],
        "Roofs": ["#C0504A", "#4A78C0", "#7A5A48", "#D9823B"],
    },
    "coastal": {
        "Grass": "#6DB58A", "Park": "#4F9E72", "Asphalt": "#4E5566", "Dash": "#EDEFF5",
        "Pavement": "#C4CAD6", "Window": "#FFD77A", "Trunk": "#5E4636",
        "CrownDark": "#2F8060", "CrownLight": "#45A077", "Water": "#2F7FC1", "Sand": "#E6CFA0",
        "Walls": ["#F3E6D0", "#D8E4EE", "#F0C8B8", "#CFE3D8", "#E3D5EA"],
        "Roofs": ["#2F5F8F", "#B8544A", "#3E6E6A", "#6A5A8A"],
    },
}
SHARED_MATERIALS = {
    "StationWhite": "#F7F7F7", "StationBlue": "#2F5FD0", "StationDark": "#1E3C8C", "StationRoof": "#E4E8EE",
    "LightRed": "#FF3B30", "LightBlue": "#2E8BFF", "LampDark": "#6B2A2A", "LampDarkBlue": "#2A3A6B",
    "Tyre": "#2B2F36", "CarWhite": "#F4F6FA", "CarBlue": "#2F5FD0", "CarGlass": "#3A4656",
    "SwatBody": "#22306A", "JeepBody": "#3D5A3A", "Locked": "#1C2230B0", "LockGold": "#F2B632",
    "LockDark": "#7A5A12", "Hint": "#FF8E17", "HintEdge": "#C25F00", "Route": "#38B6FF",
    "SignClassic": "#2F5FD0", "SignMotorcycle": "#FF8E17", "SignJeep": "#3DBB4A",
    "SignSwat": "#22306A", "Column": "#EFE6D2", "BankRoof": "#B8963A",
    # The harbour kit of a waterfront city.
    "QuayStone": "#D9CFB8", "Planks": "#B8844F", "PlanksDark": "#7A5234", "Foam": "#9ED2F2",
    "HullRed": "#D8473A", "HullNavy": "#24407A", "HullYellow": "#F2C230", "Sail": "#FFFFFF",
    "Lantern": "#FFE27A", "Fish": "#A9C3D3", "Crane": "#F2A33A",
}


def write(relative, data):
    full = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def write_text(relative, text):
    full = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        out.write(text)


def r(v):
    return round(v, 3)


def obj(name, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0), components=(), children=(),
        **extra):
    o = {"name": name}
    t = {}
    if tuple(position) != (0, 0, 0):
        t["position"] = [r(p) for p in position]
    if tuple(rotation) != (0, 0, 0):
        t["rotation"] = [r(p) for p in rotation]
    if tuple(scale) != (1, 1, 1):
        t["scale"] = [r(p) for p in scale]
    if t:
        o["transform"] = t
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def ref(i):
    return {"ref": i}


def land_span(shore, half=23):
    """x middle and width of a strip across the city: the whole width, or up to the quay's edge
    on the waterfront side (shore +1 east, -1 west)."""
    if not shore:
        return 0, 2 * half
    lo, hi = (-half, QUAY_EDGE) if shore > 0 else (-QUAY_EDGE, half)
    return (lo + hi) / 2, hi - lo


class Kit:
    """Blocks of the city in one city's materials (prefix `m`)."""

    def __init__(self, city):
        self.m = city

    def mat(self, name):
        return f"Materials/{self.m}/{name}" if name in PALETTE_KEYS else f"Materials/City/{name}"

    def block(self, name, shape, material, position, scale, rotation=(0, 0, 0), **extra):
        return obj(name, position, scale, rotation, [
            {"class": "MeshRenderer", "fields": {"Mesh": shape, "Materials": [self.mat(material)]}}],
            **extra)


PALETTE_KEYS = set()


def house(kit, name, x, z, storeys, n, facing_x=0, width=2.0, depth=2.0):
    """A house on a lot: walls, a wedge or flat roof, windows in rows on the camera's sides."""
    wall = f"Wall{n % 5}"
    roof = f"Roof{(n * 3 + storeys) % 4}"
    height = 0.9 * storeys
    parts = [kit.block("Walls", "Box", wall, (0, height / 2, 0), (width, height, depth))]
    if n % 3 != 2:
        parts.append(kit.block("Roof", "Wedge", roof, (0, height + 0.4, 0),
                               (width + 0.2, 0.8, depth + 0.2), (0, 90 * (n % 2), 0)))
    else:
        parts.append(kit.block("Roof", "Box", roof, (0, height + 0.08, 0),
                               (width + 0.1, 0.16, depth + 0.1)))
    for storey in range(storeys):
        for column in (-0.45, 0.45):
            parts.append(kit.block("Window", "Box", "Window",
                                   (column * width / 2, 0.9 * storey + 0.5, -depth / 2 - 0.01),
                                   (0.36, 0.36, 0.04)))
            if facing_x:
                parts.append(kit.block("SideWindow", "Box", "Window",
                                       (facing_x * (width / 2 + 0.01), 0.9 * storey + 0.5,
                                        column * depth / 2), (0.04, 0.36, 0.36)))
    return obj(name, (x, 0, z), children=parts)


def tree(kit, name, x, z, n):
    if n % 2:
        return obj(name, (x, 0, z), children=[
            kit.block("Trunk", "Cylinder", "Trunk", (0, 0.3, 0), (0.2, 0.6, 0.2)),
            kit.block("Crown", "Cylinder", "CrownLight", (0, 0.9, 0), (0.9, 0.6, 0.9)),
            kit.block("Top", "Cylinder", "CrownDark", (0, 1.35, 0), (0.55, 0.4, 0.55))])
    return obj(name, (x, 0, z), children=[
        kit.block("Trunk", "Cylinder", "Trunk", (0, 0.35, 0), (0.25, 0.7, 0.25)),
        kit.block("Crown", "Box", "CrownDark", (0, 1.0, 0), (1.0, 0.8, 1.0), (0, 45, 0)),
        kit.block("Top", "Box", "CrownLight", (0, 1.55, 0), (0.6, 0.5, 0.6), (0, 20, 0))])


def particles(name, pid, duration, color, loop=False, **extra):
    fields = {"Duration": duration, "BurstCount": 24, "Lifetime": [0.5, 0.9], "Speed": [2, 4],
              "StartSize": 0.3, "EndSize": 0.05, "StartColor": color, "EndColor": color[:7] + "00",
              "Gravity": [0, -4, 0], "Shape": "Cone", "Angle": 35, "Radius": 0.5,
              "MaxParticles": 60, "Seed": 3, "Loop": loop}
    fields.update(extra)
    return obj(name, (0, 2.5, 0), rotation=(-90, 0, 0), id=pid,
               components=[{"class": "ParticleSystem", "fields": fields}])


# ---------------------------------------------------------------- police stations and cars

def station(kit, d, index, x, z):
    """The district's station, the largest building around: white walls, a blue band, the sign
    in the station type's colour, a light bar on the roof and a forecourt towards the avenue."""
    sid = f"station{index}"
    sign = "Sign" + d["type"]
    model = obj("Model", id=f"stationModel{index}", children=[
        kit.block("Walls", "Box", "StationWhite", (0, 1.3, 0), (4.2, 2.6, 3.4)),
        kit.block("Band", "Box", "StationBlue", (0, 2.45, 0), (4.3, 0.35, 3.5)),
        kit.block("Roof", "Box", "StationRoof", (0, 2.68, 0), (4.3, 0.12, 3.5)),
        kit.block("RoofStripe", "Box", "StationBlue", (0, 2.75, 0.2), (3.6, 0.04, 0.5)),
        kit.block("Sign", "Box", sign, (0, 3.2, -1.0), (2.4, 0.8, 0.3)),
        kit.block("SignStar", "Cylinder", "LockGold", (0, 3.2, -1.17), (0.5, 0.05, 0.5), (90, 0, 0)),
        kit.block("LightRed", "Box", "LightRed", (-0.4, 2.95, 0.7), (0.7, 0.3, 0.35)),
        kit.block("LightBlue", "Box", "LightBlue", (0.4, 2.95, 0.7), (0.7, 0.3, 0.35)),
        kit.block("Door", "Box", "StationBlue", (-2.11, 0.6, 0), (0.05, 1.2, 1.1)),
        kit.block("WindowL", "Box", "Window", (-1.2, 1.5, -1.71), (0.8, 0.6, 0.04)),
        kit.block("WindowR", "Box", "Window", (1.2, 1.5, -1.71), (0.8, 0.6, 0.04)),
        kit.block("DoorFront", "Box", "StationBlue", (0, 0.6, -1.71), (0.9, 1.2, 0.04)),
    ])
    forecourt = kit.block("Forecourt", "Box", "Pavement", (-2.9, 0.06, 0), (1.6, 0.12, 3.4))
    return obj("PoliceStation", (x, 0, z), id=sid, layer=0, components=[
        {"class": "PoliceStation", "fields": {
            "PoliceStationType": d["type"],
            "PoliceStationIcon": f"Sprites/Stations/{d['type']}",
            "PoliceCarIcon": f"Sprites/Cars/{d['type']}",
            "_baseIncome": d["baseIncome"], "_baseCost": d["baseCost"],
            "_initialWaypoint": ref(f"w{index}_station"),
            "_upgradePs": ref(f"upgradePs{index}"), "_unlockPs": ref(f"unlockPs{index}"),
            "_incomeDegreeBasis": d["incomeGrowth"], "_costDegreeBasis": d["costGrowth"],
            "_visualTransform": ref(f"stationModel{index}")}},
        {"class": "BoxCollider", "fields": {"Center": [-0.5, 1.5, 0], "Size": [5.4, 3.4, 3.8]}},
    ], children=[model, forecourt,
                 particles("UpgradeEffect", f"upgradePs{index}", 0.5, "#FFD54FFF"),
                 particles("UnlockEffect", f"unlockPs{index}", 1.0, "#38B6FFFF", BurstCount=40)])


CAR_SHAPES = {
    # body (w, h, l), cabin (w, h, l, z), body material, wheels, speed
    "Classic": ((0.9, 0.35, 1.8), (0.8, 0.3, 0.9, -0.1), "CarWhite", 4, 4.0),
    "Motorcycle": ((0.35, 0.35, 1.2), (0.3, 0.25, 0.35, -0.2), "CarWhite", 2, 5.0),
    "Jeep": ((1.0, 0.55, 1.7), (0.95, 0.4, 1.0, -0.15), "JeepBody", 4, 3.8),
    "Swat": ((1.05, 0.8, 2.4), (1.0, 0.25, 0.9, 0.6), "SwatBody", 4, 3.4),
}


def car_template(kit, name, kind, speed=None):
    body, cabin, material, wheels, base_speed = CAR_SHAPES[kind]
    w, h, l = body
    cw, ch, cl, cz = cabin
    lift = 0.15
    # Seen from above a car is mostly roof: a white roof over dark windows reads as a police
    # car, a dark cabin top as a van.
    roofed = kind in ("Classic", "Jeep")
    glass = ch * 0.8 if roofed else ch
    top = lift + h + ch
    lamp = 0.3 if kind != "Motorcycle" else 0.14
    parts = [
        kit.block("Body", "Box", material, (0, lift + h / 2, 0), (w, h, l)),
        kit.block("Stripe", "Box", "CarBlue", (0, lift + h * 0.45, 0), (w + 0.02, h * 0.3, l * 0.6)),
        kit.block("Cabin", "Box", "CarGlass" if kind != "Swat" else "SwatBody",
                  (0, lift + h + glass / 2, cz), (cw, glass, cl)),
    ]
    if roofed:
        parts.append(kit.block("Roof", "Box", material, (0, lift + h + glass + (ch - glass) / 2, cz),
                               (cw * 0.96, ch - glass, cl * 0.9)))
    parts += [
        kit.block("BarRed", "Box", "LampDark", (-lamp / 2, top + 0.05, cz), (lamp, 0.1, 0.2)),
        kit.block("BarBlue", "Box", "LampDarkBlue", (lamp / 2, top + 0.05, cz), (lamp, 0.1, 0.2)),
        kit.block("RedLit", "Box", "LightRed", (-lamp / 2, top + 0.07, cz), (lamp + 0.04, 0.14, 0.24),
                  id="redLit", active=False),
        kit.block("BlueLit", "Box", "LightBlue", (lamp / 2, top + 0.07, cz), (lamp + 0.04, 0.14, 0.24),
                  id="blueLit", active=False),
    ]
    if wheels == 2:
        wheel_places = [(0, l * 0.35), (0, -l * 0.35)]
    else:
        wheel_places = [(sx * (w / 2 + 0.03), sz * l * 0.3) for sx in (-1, 1) for sz in (-1, 1)]
    for i, (wx, wz) in enumerate(wheel_places):
        parts.append(kit.block(f"Wheel{i}", "Cylinder", "Tyre", (wx, 0.17, wz),
                               (0.34, 0.1, 0.34), (0, 0, 90)))
    # A little larger than life, so a car reads at phone size.
    default = obj("Default", scale=(1.3, 1.3, 1.3), id="default", children=parts)
    smoke = {"Loop": True, "Duration": 0.6, "EmissionRate": 12, "Lifetime": [0.4, 0.7],
             "Speed": [0.5, 1.0], "StartSize": 0.25, "EndSize": 0.6, "MaxParticles": 20}
    return {"object": obj(name, id="car", components=[
        {"class": "PoliceCar", "fields": {
            "_moveByWaypoints": ref("car"), "_defaultVisualGo": ref("default"),
            "_boosterVisualGo": ref("booster"), "_buttonVisualGo": ref("button"),
            "_sleepPsGo": ref("sleep")}},
        {"class": "MoveByWaypoints", "fields": {
            "_speed": speed or base_speed, "_rotationSpeed": 8,
            "_pathRenderer": ref("route"), "_endWay": ref("end"), "_lineYPos": 0.16}},
        {"class": "LightBar", "fields": {"_mover": ref("car"), "_redLit": ref("redLit"),
                                          "_blueLit": ref("blueLit")}},
    ], children=[
        default,
        obj("BoosterSmoke", (0, 0.3, -l / 2), id="booster", active=False, components=[
            {"class": "ParticleSystem", "fields": dict(smoke, StartColor="#FF8E17FF",
                                                       EndColor="#FF8E1700")}]),
        obj("ButtonSmoke", (0, 0.3, -l / 2), id="button", active=False, components=[
            {"class": "ParticleSystem", "fields": dict(smoke, StartColor="#FFFFFFFF",
                                                       EndColor="#FFFFFF00")}]),
        obj("Sleep", (0, top + 0.4, 0), id="sleep", active=False, components=[
            {"class": "ParticleSystem", "fields": dict(smoke, StartColor="#B8D8E8FF",
                                                       EndColor="#B8D8E800")}]),
        obj("Route", id="route", components=[
            {"class": "LineRenderer", "fields": {"Width": 0.35, "Color": "#38B6FF",
                                                  "UseWorldSpace": True}}]),
        obj("EndWay", id="end", active=False, children=[
            kit.block("Marker", "Cylinder", "Route", (0, 0.18, 0), (0.8, 0.06, 0.8))]),
    ])}


# ---------------------------------------------------------------- one district

class District:
    def __init__(self, kit, index, d, count, shore=0):
        self.kit, self.i, self.d, self.count, self.shore = kit, index, d, count, shore
        self.z0 = index * DISTRICT_DEPTH
        self.waypoints = {}   # id -> (x, z)
        self.links = {}       # id -> set of ids
        self.lots = []        # houses: (x, z) taken

    def wid(self, name):
        return f"w{self.i}_{name}"

    def add_wp(self, name, x, z):
        self.waypoints[self.wid(name)] = (x, z)
        self.links.setdefault(self.wid(name), set())

    def street_plan(self):
        z0, z1 = self.z0, self.z0 + 13
        for row, z in (("a", z0), ("b", z1)):
            for col, x in (("w", -SIDE_X), ("c", 0.0), ("e", SIDE_X)):
                self.add_wp(f"{row}{col}", x, z)
            self.add_wp(f"{row}mw", -SIDE_X / 2, z)
            self.add_wp(f"{row}me", SIDE_X / 2, z)
        self.add_wp("station", 0.0, z0 + 6.5)
        self.add_wp("vw", -SIDE_X, z0 + 6.5)
        self.add_wp("ve", SIDE_X, z0 + 6.5)
        self.add_wp("uw", -SIDE_X, z0 + 19.5)
        self.add_wp("ue", SIDE_X, z0 + 19.5)
        self.add_wp("uc", 0.0, z0 + 19.5)
        pairs = [("aw", "amw"), ("amw", "ac"), ("ac", "ame"), ("ame", "ae"),
                 ("bw", "bmw"), ("bmw", "bc"), ("bc", "bme"), ("bme", "be"),
                 ("ac", "station"), ("station", "bc"), ("aw", "vw"), ("vw", "bw"),
                 ("ae", "ve"), ("ve", "be"), ("bw", "uw"), ("be", "ue"), ("bc", "uc")]
        for a, b in pairs:
            self.link(self.wid(a), self.wid(b))

    def link(self, a, b):
        self.links.setdefault(a, set()).add(b)
        self.links.setdefault(b, set()).add(a)

    # Mission points: a waypoint on a street and the house beside it.
    def mission_spots(self):
        z0 = self.z0
        return [("amw", -SIDE_X / 2, z0 + 2.7), ("ame", SIDE_X / 2, z0 + 2.7),
                ("bmw", -SIDE_X / 2, z0 + 15.7), ("bme", SIDE_X / 2, z0 + 15.7),
                ("vw", -SIDE_X + 2.6, z0 + 6.5), ("ve", SIDE_X - 2.3, z0 + 4.2),
                ("uw", -SIDE_X - 2.7, z0 + 19.5), ("ue", SIDE_X + 2.7, z0 + 19.5)]

    def build(self, booster_id):
        kit = self.kit
        z0 = self.z0
        children = []
        streets = []
        for wid, (x, z) in self.waypoints.items():
            streets.append(obj(wid, (x, 0, z), id=wid, components=[
                {"class": "Waypoint", "fields": {"Links": [ref(l) for l in sorted(self.links[wid])]}}]))
        st = station(kit, self.d, self.i, 3.9, z0 + 6.5)
        children.append(st)
        children.append(obj("Streets", children=streets))
        points = []
        for n, (wp, hx, hz) in enumerate(self.mission_spots()):
            hid = f"house{self.i}_{n}"
            points.append(obj(f"MissionPoint{n}", (hx, 0, hz), components=[
                {"class": "MissionPoint", "fields": {"Waypoint": ref(self.wid(wp)),
                                                      "_house": ref(hid)}}],
                children=[{"template": "Prefabs/City/MissionHouse", "id": hid}]))
            self.lots.append((hx, hz))
        children.append(obj("MissionPoints", children=points))
        # Just north of the district's station, in the column the camera looks down when it
        # shows a station: the offer stands over the locked station, clear of the HUD, as soon
        # as the district comes into view.
        children.append(obj("UnlockPopupPoint", (3.9, 3.5, z0 + 8), id=f"popup{self.i}"))
        children.append(self.scenery())
        children.append(self.locked_visual())
        upgrades = [f"ScriptableObjects/GlobalUpgrades/{self.kit.m}/D{self.i}U{k}"
                    for k in range(len(self.d["upgrades"]))]
        fields = {"PoliceStation": ref(f"station{self.i}"), "UnlockCost": self.d["unlockCost"],
                  "MissionPoints": [ref(f"mp{self.i}_{n}") for n in range(len(points))],
                  "AttachedWaypoints": [ref(w) for w in sorted(self.waypoints)],
                  "UnlockPopupPoint": ref(f"popup{self.i}"), "_id": self.i,
                  "_upgrades": upgrades, "_lockedVisual": ref(f"locked{self.i}")}
        for n, p in enumerate(points):
            p["components"][0]["id"] = f"mp{self.i}_{n}"
        if self.i + 1 < self.count:
            fields["_nextDistrict"] = ref(f"d{self.i + 1}")
        return obj(f"District{self.i}", components=[
            {"class": "District", "id": f"d{self.i}", "fields": fields}], children=children)

    def locked_visual(self):
        """Darkens the district under a tinted sheet and floats a padlock over its middle."""
        kit = self.kit
        zc = self.z0 + 13
        lock = obj("Padlock", (0, 6.2, zc), children=[
            kit.block("Body", "Box", "LockGold", (0, 0, 0), (2.2, 1.8, 0.6)),
            kit.block("Keyhole", "Box", "LockDark", (0, -0.1, -0.31), (0.35, 0.7, 0.04)),
            kit.block("ShackleL", "Box", "LockGold", (-0.75, 1.3, 0), (0.35, 1.0, 0.35)),
            kit.block("ShackleR", "Box", "LockGold", (0.75, 1.3, 0), (0.35, 1.0, 0.35)),
            kit.block("ShackleTop", "Box", "LockGold", (0, 1.8, 0), (1.85, 0.35, 0.35)),
        ])
        # Seen along the camera's line the sheet must sit over the district's ground, so it is
        # moved towards the camera by its height's worth.
        lift = 4.9
        shift = lift / math.tan(math.radians(CAMERA_PITCH))
        sheet = kit.block("Shade", "Box", "Locked", (0, lift, zc - shift), (46, 0.05, DISTRICT_DEPTH))
        return obj("LockedVisual", id=f"locked{self.i}", children=[sheet, lock])

    def taken(self, x, z, half=1.3):
        return any(abs(x - lx) < half * 2 and abs(z - lz) < half * 2 for lx, lz in self.lots)

    def scenery(self):
        kit = self.kit
        z0 = self.z0
        cx, width = land_span(self.shore)
        parts = [kit.block("Ground", "Plane", "Grass", (cx, 0, z0 + 13), (width, 1, DISTRICT_DEPTH))]
        # Streets: the avenue, the side streets and two cross streets; pavements beside them.
        parts.append(kit.block("Avenue", "Box", "Asphalt", (0, 0.05, z0 + 13), (ROAD, 0.1, DISTRICT_DEPTH)))
        for sx in (-SIDE_X, SIDE_X):
            parts.append(kit.block("SideStreet", "Box", "Asphalt", (sx, 0.05, z0 + 13),
                                   (ROAD, 0.1, DISTRICT_DEPTH)))
        for z in (z0, z0 + 13):
            parts.append(kit.block("CrossStreet", "Box", "Asphalt", (cx, 0.05, z), (width, 0.1, ROAD)))
            for side in (-1, 1):
                parts.append(kit.block("Pavement", "Box", "Pavement",
                                       (cx, 0.03, z + side * (ROAD / 2 + 0.3)), (width, 0.06, 0.6)))
        for x in (-SIDE_X, 0, SIDE_X):
            for side in (-1, 1):
                parts.append(kit.block("Pavement", "Box", "Pavement",
                                       (x + side * (ROAD / 2 + 0.3), 0.03, z0 + 13), (0.6, 0.06, DISTRICT_DEPTH)))
        for k in range(13):
            z = z0 + 1 + 2 * k
            if abs(z - z0) > 1.5 and abs(z - z0 - 13) > 1.5:
                parts.append(kit.block("Dash", "Box", "Dash", (0, 0.11, z), (0.15, 0.02, 0.9)))
        # The lots: houses of one to four storeys, a park where the description leaves room.
        self.lots.append((3.9, z0 + 6.5))
        self.lots.append((2.6, z0 + 6.5))
        self.lots.append((5.2, z0 + 6.5))
        park_block = (-SIDE_X / 2, z0 + 19.5) if self.i % 2 == 0 else (SIDE_X / 2, z0 + 19.5)
        n = self.i * 17
        house_parts = []
        for bx in (-15.0, -SIDE_X / 2, SIDE_X / 2, 15.0):
            for bz in (z0 + 6.5, z0 + 19.5):
                if (bx, bz) == park_block:
                    continue
                for lx in (-2.4, 0, 2.4) if abs(bx) < 10 else (-2.6, 0.0, 2.6):
                    for lz in (-3.2, 0.0, 3.2):
                        x, z = bx + lx, bz + lz
                        # Beyond the outer street on the waterfront side lies the quay.
                        if abs(x) > 17.5 or self.taken(x, z) or self.shore * x > SIDE_X:
                            continue
                        storeys = 1 + (n * 7 + int(abs(x) * 3) + int(z)) % 4
                        house_parts.append(house(kit, f"House{n}", x, z, storeys, n,
                                                 facing_x=(1 if x < 0 else -1)))
                        self.lots.append((x, z))
                        n += 1
        parts.extend(house_parts)
        px, pz = park_block
        park = [kit.block("Lawn", "Box", "Park", (0, 0.04, 0), (6.8, 0.08, 10.4)),
                kit.block("Path", "Box", "Sand", (0, 0.09, 0), (6.8, 0.02, 0.8)),
                kit.block("Pond", "Cylinder", "Water", (1.5, 0.1, 2.6), (2.2, 0.04, 1.6))]
        for t, (tx, tz) in enumerate([(-2.4, -3.8), (-1.0, -2.6), (2.6, -3.6), (-2.6, 1.6),
                                      (-1.2, 3.9), (2.7, -1.4), (0.4, -4.2), (-2.8, 4.2)]):
            park.append(tree(kit, f"Tree{t}", tx, tz, t + self.i))
        parts.append(obj("Park", (px, 0, pz), children=park))
        return obj("Scenery", children=parts)


def boat(kit, name, kind, position, heading, hull, lift=0.0):
    """A low-poly boat, bow along its +z: a hull with a pointed bow, and a cabin, a mast or a
    wheelhouse by kind."""
    length, width = {"motor": (2.2, 1.0), "sail": (2.6, 0.9), "fishing": (3.4, 1.35)}[kind]
    y = 0.12 + lift
    bow = length / 2 - width / 2
    side = width / math.sqrt(2)
    parts = [kit.block("Hull", "Box", hull, (0, y, -width / 4), (width, 0.4, length - width / 2)),
             kit.block("Bow", "Box", hull, (0, y, bow), (side, 0.4, side), (0, 45, 0)),
             kit.block("Deck", "Box", "Planks", (0, y + 0.21, -width / 4),
                       (width - 0.2, 0.02, length - width / 2 - 0.2))]
    if kind == "motor":
        parts += [kit.block("Cabin", "Box", "StationWhite", (0, y + 0.4, -0.15), (0.72, 0.4, 0.75)),
                  kit.block("Windscreen", "Box", "CarGlass", (0, y + 0.46, 0.23), (0.66, 0.18, 0.04))]
    elif kind == "sail":
        parts += [kit.block("Cabin", "Box", "StationWhite", (0, y + 0.3, 0.3), (0.6, 0.2, 0.7)),
                  kit.block("Mast", "Cylinder", "Tyre", (0, y + 1.4, 0.45), (0.07, 2.4, 0.07)),
                  kit.block("Sail", "Box", "HullNavy", (0, y + 0.62, -0.25), (0.14, 0.14, 1.3))]
    else:
        parts += [kit.block("Wheelhouse", "Box", "StationWhite", (0, y + 0.6, -0.8), (0.95, 0.8, 0.9)),
                  kit.block("WheelhouseWindow", "Box", "CarGlass", (0, y + 0.78, -0.34), (0.8, 0.22, 0.04)),
                  kit.block("WheelhouseRoof", "Box", "HullRed", (0, y + 1.04, -0.8), (1.02, 0.08, 0.97)),
                  kit.block("Mast", "Cylinder", "Tyre", (0, y + 1.0, 0.55), (0.08, 1.6, 0.08)),
                  kit.block("Buoys", "Box", "Crane", (0, y + 0.32, 0.95), (0.55, 0.22, 0.5))]
    return obj(name, position, rotation=(0, heading, 0), children=parts)


# The booster buildings that have a shape of their own, by name; the others are halls.
def fish_market(kit):
    hall = [kit.block("Walls", "Box", "Column", (0, 0.8, 0.3), (3.4, 1.6, 2.4))]
    parts = [kit.block("Roof", "Wedge", "Roof0", (0, 1.9, 0.3), (3.7, 0.6, 2.7))]
    for k in range(5):
        parts.append(kit.block("Awning", "Box", "StationBlue" if k % 2 else "StationWhite",
                               (-1.36 + 0.68 * k, 1.35, -1.3), (0.68, 0.08, 1.0)))
    parts += [kit.block("Stall", "Box", "Planks", (-0.9, 0.4, -1.3), (1.1, 0.4, 0.6)),
              kit.block("Stall", "Box", "Planks", (0.9, 0.4, -1.3), (1.1, 0.4, 0.6)),
              kit.block("Ice", "Box", "Sail", (-0.9, 0.62, -1.3), (1.0, 0.04, 0.5)),
              kit.block("Ice", "Box", "Sail", (0.9, 0.62, -1.3), (1.0, 0.04, 0.5)),
              # The sign: a fish above the ridge, facing the street.
              kit.block("FishBody", "Box", "Fish", (-0.15, 2.55, 0.2), (0.75, 0.75, 0.12), (0, 0, 45)),
              kit.block("FishTail", "Box", "Fish", (0.55, 2.55, 0.2), (0.42, 0.42, 0.12), (0, 0, 45)),
              kit.block("FishEye", "Box", "Tyre", (-0.4, 2.65, 0.13), (0.1, 0.1, 0.04))]
    return hall, parts


def boat_yard(kit):
    hall = [kit.block("Walls", "Box", "Column", (-0.6, 1.0, 0.3), (2.6, 2.0, 2.4))]
    parts = [kit.block("Roof", "Wedge", "Roof2", (-0.6, 2.35, 0.3), (2.3, 0.7, 2.8), (0, 90, 0)),
             kit.block("Doorway", "Box", "Window", (-0.6, 0.75, -0.91), (1.4, 1.5, 0.04))]
    for tz in (-0.6, 0.7):
        parts.append(kit.block("Trestle", "Box", "PlanksDark", (1.3, 0.4, tz), (0.9, 0.4, 0.15)))
    parts.append(boat(kit, "Boat", "motor", (1.3, 0, 0.0), 0, "HullRed", lift=0.6))
    return hall, parts


def lighthouse(kit):
    # Tapering white sections with red bands between; the lantern room stays lit when unlocked.
    hall = [kit.block("Tower", "Cylinder", "StationWhite", (0.4, 0.6, 0.3), (1.7, 1.2, 1.7)),
            kit.block("Tower", "Cylinder", "StationWhite", (0.4, 2.2, 0.3), (1.5, 0.8, 1.5)),
            kit.block("Cottage", "Box", "Column", (-1.05, 0.5, -0.2), (1.3, 1.0, 1.4))]
    parts = [kit.block("CottageRoof", "Wedge", "Roof1", (-1.05, 1.3, -0.2), (1.5, 0.6, 1.6)),
             kit.block("Band", "Cylinder", "HullRed", (0.4, 1.5, 0.3), (1.6, 0.6, 1.6)),
             kit.block("Band", "Cylinder", "HullRed", (0.4, 2.9, 0.3), (1.4, 0.6, 1.4)),
             kit.block("Gallery", "Cylinder", "Tyre", (0.4, 3.26, 0.3), (1.9, 0.12, 1.9)),
             kit.block("Lantern", "Cylinder", "Lantern", (0.4, 3.62, 0.3), (0.9, 0.6, 0.9)),
             kit.block("Cap", "Cylinder", "HullRed", (0.4, 4.04, 0.3), (1.1, 0.25, 1.1)),
             kit.block("Finial", "Cylinder", "HullRed", (0.4, 4.3, 0.3), (0.3, 0.3, 0.3))]
    return hall, parts


def radio_mast(kit):
    hall = [kit.block("Walls", "Box", "Column", (-0.7, 0.7, 0.3), (2.2, 1.4, 2.0))]
    parts = [kit.block("Roof", "Box", "StationRoof", (-0.7, 1.46, 0.3), (2.3, 0.12, 2.1)),
             kit.block("Plinth", "Box", "Pavement", (1.1, 0.3, 0.3), (0.7, 0.2, 0.7))]
    for k in range(5):
        parts.append(kit.block("Mast", "Cylinder", "HullRed" if k % 2 == 0 else "StationWhite",
                               (1.1, 0.8 + 0.8 * k, 0.3), (0.22, 0.8, 0.22)))
    parts += [kit.block("Arm", "Box", "Tyre", (1.1, 2.4, 0.3), (0.9, 0.06, 0.06)),
              kit.block("Arm", "Box", "Tyre", (1.1, 3.6, 0.3), (0.7, 0.06, 0.06)),
              kit.block("Dish", "Cylinder", "StationWhite", (1.1, 3.0, 0.12), (0.6, 0.08, 0.6), (90, 0, 0)),
              kit.block("TopLight", "Box", "LightRed", (1.1, 4.3, 0.3), (0.3, 0.2, 0.3))]
    return hall, parts


BOOSTER_SHAPES = {"Fish market": fish_market, "Boat yard": boat_yard, "Lighthouse": lighthouse,
                  "Radio mast": radio_mast}


def booster_house(kit, index, booster, z, name=None):
    """The district's booster building: a colonnaded hall with a gold roof, or the shape its
    name calls for. The hall's own renderers take the unlocked colour."""
    bid = f"booster{index}"
    x = -SIDE_X / 2 if index % 2 == 1 else SIDE_X / 2
    hz = z + 19.5
    parts = [kit.block("Steps", "Box", "Pavement", (0, 0.1, -0.2), (4.0, 0.2, 3.4))]
    if name in BOOSTER_SHAPES:
        hall, shape = BOOSTER_SHAPES[name](kit)
        parts += shape
    else:
        hall = [kit.block("Walls", "Box", "Column", (0, 1.0, 0.3), (3.4, 2.0, 2.4))]
        for cx in (-1.4, -0.47, 0.47, 1.4):
            parts.append(kit.block("Column", "Cylinder", "Column", (cx, 1.05, -1.3), (0.35, 1.7, 0.35)))
        parts.append(kit.block("Pediment", "Wedge", "BankRoof", (0, 2.4, -0.3), (3.8, 0.9, 2.8)))
    # The id names the component: the injector's list holds components, not objects.
    return obj(f"BoosterHouse{index}", (x, 0, hz), components=[
        {"class": "BoosterHouse", "id": bid, "fields": {
            "Booster": f"ScriptableObjects/Boosters/{booster}",
            "_house": ref(f"boosterHouse{index}"), "_visualTransform": ref(f"boosterModel{index}"),
            "_activatedPs": ref(f"boosterActive{index}"), "_unlockPs": ref(f"boosterUnlock{index}")}},
        {"class": "BoxCollider", "fields": {"Center": [0, 1.3, 0], "Size": [4, 2.8, 3.4]}},
    ], children=[
        obj("Model", id=f"boosterModel{index}", children=[
            obj("Hall", id=f"boosterHouse{index}", components=[{"class": "House"}], children=hall),
        ] + parts),
        particles("Active", f"boosterActive{index}", 1.0, "#FFD54FFF", loop=True, EmissionRate=10),
        particles("Unlock", f"boosterUnlock{index}", 1.0, "#38B6FFFF"),
    ])


BOARDWALK = (QUAY_EDGE - 0.4, QUAY_EDGE + 0.5)   # x from the quay out over the water
BOATS = {"motor": (2.2, 1.0), "sail": (2.6, 0.9), "fishing": (3.4, 1.35)}   # length, beam


def harbour(kit, shore, pieces, district_starts):
    """The waterfront beyond the outer street on the `shore` side (+1 east, -1 west): a stone
    quay, a boardwalk along the water's edge with boats moored at it and bollards, a jetty,
    sheds and crates on the quay and a crane at the first district. `pieces` are the stretches
    (z from, z to) of the ground it lies beside."""
    s = shore
    b0, b1 = BOARDWALK
    parts = []
    # The world is drawn far to near by each face's farthest corner: one long quay would be drawn
    # before the ground beside it and vanish under it, so it comes in the ground's own stretches.
    for z_from, z_to in pieces:
        mid, depth = (z_from + z_to) / 2, z_to - z_from
        parts += [
            kit.block("Quay", "Box", "QuayStone", (s * (QUAY_FROM + QUAY_EDGE) / 2, 0.02, mid),
                      (QUAY_EDGE - QUAY_FROM, 0.04, depth)),
            kit.block("Boardwalk", "Box", "Planks", (s * (b0 + b1) / 2, 0.07, mid), (b1 - b0, 0.1, depth)),
            kit.block("Fender", "Box", "PlanksDark", (s * (b1 - 0.06), 0.09, mid), (0.12, 0.14, depth))]
    hulls = ["HullRed", "HullNavy", "HullYellow", "StationWhite"]

    def bollard(z):
        parts.append(kit.block("Bollard", "Cylinder", "Tyre", (s * (b1 - 0.3), 0.27, z), (0.24, 0.3, 0.24)))

    def moored(kind, z, n):
        # Alongside the boardwalk, bow north, tied to a bollard by the bow.
        length, beam = BOATS[kind]
        parts.append(boat(kit, f"Boat{n}", kind, (s * (b1 + 0.15 + beam / 2), 0, z), 0,
                          hulls[n % len(hulls)]))
        bollard(z + length / 2 - 0.4)

    def jetty(z):
        length = 2.0
        parts.append(kit.block("Jetty", "Box", "Planks", (s * (b1 + length / 2), 0.08, z), (length, 0.08, 0.6)))
        for pz in (-0.24, 0.24):
            parts.append(kit.block("Post", "Cylinder", "PlanksDark", (s * (b1 + length - 0.1), 0.05, z + pz),
                                   (0.16, 0.5, 0.16)))

    def shed(z, n):
        parts.append(obj(f"Shed{n}", (s * (QUAY_FROM + b0) / 2, 0, z), children=[
            kit.block("Walls", "Box", f"Wall{n % 5}", (0, 0.6, 0), (1.6, 1.2, 3.6)),
            # Turned a quarter so the ridge runs along the quay; no longer than the walls, or
            # the far-to-near drawing puts the walls' top over it.
            kit.block("Roof", "Wedge", f"Roof{n % 4}", (0, 1.45, 0), (3.5, 0.5, 1.8), (0, 90, 0)),
            kit.block("Door", "Box", "Window", (-s * 0.81, 0.45, 0), (0.04, 0.9, 1.4))]))

    def crates(z):
        parts.append(obj("Crates", (s * (QUAY_FROM + b0) / 2, 0, z), children=[
            kit.block("Crate", "Box", "Planks", (-0.3, 0.25, 0), (0.5, 0.5, 0.5)),
            kit.block("Crate", "Box", "Planks", (0.3, 0.25, 0.1), (0.5, 0.5, 0.5), (0, 20, 0)),
            kit.block("Crate", "Box", "PlanksDark", (-0.25, 0.7, 0.05), (0.45, 0.4, 0.45), (0, 10, 0))]))

    def foam(z, n):
        parts.append(kit.block("Foam", "Box", "Foam", (s * (b1 + 2.4 + (n * 0.9) % 1.6), 0.0, z),
                               (1.2, 0.01, 0.12)))

    for i, z0 in enumerate(district_starts):
        n = i * 4
        # The berths change from one district to the next, so no two stretches look the same.
        if i % 2 == 0:
            berths = [("fishing", z0 + 4.6), ("motor", z0 + 10.0), ("sail", z0 + 17.2), ("motor", z0 + 22.4)]
            jetty_z = z0 + 7.4
        else:
            berths = [("sail", z0 + 3.8), ("motor", z0 + 8.2), ("fishing", z0 + 18.0), ("sail", z0 + 23.0)]
            jetty_z = z0 + 20.8
        for k, (kind, z) in enumerate(berths):
            moored(kind, z, n + k)
        jetty(jetty_z)
        shed(z0 + 6.5, i)
        crates(z0 + 23.2)
        for k, fz in enumerate((z0 + 2.5, z0 + 13.5, z0 + 20.0)):
            foam(fz, i * 3 + k)
    last = district_starts[-1] + DISTRICT_DEPTH
    moored("sail", -5.0, 17)
    moored("motor", -9.0, 18)
    moored("fishing", last + 6.5, 19)
    # A harbour crane on the first district's quay, seen as soon as the camera looks that way.
    cz = district_starts[0] + 12.0
    parts.append(obj("Crane", (s * (b0 + 0.4), 0, cz), children=[
        kit.block("Base", "Box", "Tyre", (0, 0.2, 0), (0.9, 0.4, 0.9)),
        kit.block("Tower", "Box", "Crane", (0, 1.9, 0), (0.45, 3.1, 0.45)),
        kit.block("Cab", "Box", "StationWhite", (0, 3.6, 0), (0.8, 0.6, 0.8)),
        kit.block("Jib", "Box", "Crane", (s * 1.3, 4.05, 0), (3.4, 0.22, 0.3)),
        kit.block("Counterweight", "Box", "Tyre", (-s * 0.6, 4.0, 0), (0.6, 0.4, 0.5)),
        kit.block("Cable", "Box", "Tyre", (s * 2.6, 3.2, 0), (0.03, 1.6, 0.03)),
        kit.block("Hook", "Box", "Tyre", (s * 2.6, 2.35, 0), (0.2, 0.2, 0.2))]))
    return obj("Harbour", children=parts)


def hint_arrow(kit, name, aid, position, up=False):
    """A big orange arrow pointing at what to tap (down, or up from below), turned to face the
    camera."""
    # Big enough to see at once, small enough to leave the car leaving the station in view.
    return obj(name, position, rotation=(90 - CAMERA_PITCH, 0, 180 if up else 0), id=aid,
               scale=(0.7, 0.7, 0.7), active=False, children=[
        kit.block("Head", "Wedge", "Hint", (0, 0, 0), (0.5, 2.0, 2.6), (0, 90, 180)),
        kit.block("HeadEdge", "Wedge", "HintEdge", (0, -0.05, 0.2), (0.3, 2.2, 2.9), (0, 90, 180)),
        kit.block("Shaft", "Box", "Hint", (0, 1.9, 0), (1.0, 1.8, 0.5)),
        kit.block("ShaftEdge", "Box", "HintEdge", (0, 1.9, 0.2), (1.2, 2.0, 0.3)),
    ])


# ---------------------------------------------------------------- UI pieces

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), position=(0, 0), size=(100, 100)):
    return {"class": "RectTransform",
            "fields": {"AnchorMin": list(anchor_min), "AnchorMax": list(anchor_max or anchor_min),
                       "Pivot": list(pivot), "AnchoredPosition": list(position),
                       "SizeDelta": list(size)}}


def image(color="#FFFFFFFF", sprite=None, raycast=True):
    f = {"Color": color, "RaycastTarget": raycast}
    if sprite:
        f["Sprite"] = sprite
    return {"class": "Image", "fields": f}


def text(value, size, color="#FFFFFFFF", bold=True, align="Center"):
    return {"class": "Text", "fields": {"Text": value, "FontSize": size,
                                         "FontStyle": "Bold" if bold else "Regular",
                                         "Color": color, "Alignment": align,
                                         "VerticalAlignment": "Middle", "RaycastTarget": False}}


def ui(name, rect_component, *components, children=(), **extra):
    return obj(name, components=[rect_component, *components], children=children, **extra)


def canvas(sort):
    return {"class": "Canvas", "fields": {"SortOrder": sort, "ReferenceResolution": [1080, 1920],
                                          "MatchWidthOrHeight": 0.5}}


# ---------------------------------------------------------------- scenes

def criminal_chain(folder):
    """The asset names of a city's criminals in the order of their chain: the level unlocks the
    first of its list, and each arrest the next (NextCriminalData). The folder must hold one
    chain, each criminal once."""
    base = f"ScriptableObjects/CriminalsData/{folder}/"
    criminals_dir = os.path.join(RES, *base.split("/"))
    nexts = {}
    for f in sorted(os.listdir(criminals_dir)):
        if f.endswith(".json"):
            with open(os.path.join(criminals_dir, f)) as data:
                nexts[f[:-5]] = json.load(data)["fields"].get("NextCriminalData")

    def fault(why):
        raise SystemExit(f"city_gen.py: the criminals in {criminals_dir}: {why}")
    for name, after in nexts.items():
        if after is not None and not (after.startswith(base) and after[len(base):] in nexts):
            fault(f"{name} leads to {after}, which is not one of them")
    led_to = {after[len(base):] for after in nexts.values() if after is not None}
    heads = [name for name in nexts if name not in led_to]
    if len(heads) != 1:
        fault(f"{len(heads)} criminals start a chain ({', '.join(heads) or 'none'}); one must")
    chain = [heads[0]]
    while nexts[chain[-1]] is not None:
        chain.append(nexts[chain[-1]][len(base):])
        if chain[-1] in chain[:-1]:
            fault(f"the chain comes back to {chain[-1]}")
    if len(chain) != len(nexts):
        fault(f"the chain {', '.join(chain)} leaves out {', '.join(sorted(set(nexts) - set(chain)))}")
    return chain


def level_scene(city, index):
    kit = Kit(f"City{index + 1}")
    districts = []
    count = len(city["districts"])
    shore = {"east": 1, "west": -1}.get(city.get("waterfront"), 0)
    for i, d in enumerate(city["districts"]):
        dd = District(kit, i, d, count, shore)
        dd.street_plan()
        districts.append(dd)
    # The districts' streets run into each other: the upper ends of one meet the next's first row.
    for a, b in zip(districts, districts[1:]):
        for col in ("w", "c", "e"):
            up = {"w": "uw", "c": "uc", "e": "ue"}[col]
            a.link(a.wid(up), b.wid("a" + col))
            b.link(b.wid("a" + col), a.wid(up))
    built = [dd.build(None) for dd in districts]
    boosters = [booster_house(kit, i, d["booster"], districts[i].z0,
                              next((u["name"] for u in d["upgrades"] if "booster" in u), None))
                for i, d in enumerate(city["districts"])]
    # Booster lots are kept free of houses.
    for i, b in enumerate(boosters):
        bx, _, bz = b["transform"]["position"]
        scenery = built[i]["children"][4]["children"]
        scenery[:] = [p for p in scenery
                      if not (p["name"].startswith("House") and abs(p["transform"]["position"][0] - bx) < 2.6
                              and abs(p["transform"]["position"][2] - bz) < 2.6)]
    # South of the first district, the edge of town the camera starts over: a row of houses and
    # trees along the sea front, so the first view is full of city.
    cx, width = land_span(shore)

    def on_land(x, half):
        return shore * x + half < QUAY_FROM

    # On a waterfront the ground reaches the first cross street, so the quay beside it is unbroken.
    south = [kit.block("Ground", "Plane", "Grass", (cx, 0, -6.5), (width, 1, 13)) if shore else
             kit.block("Ground", "Plane", "Grass", (cx, 0, -7), (width, 1, 12))]
    for k, x in enumerate([-15.6, -13.0, -10.4, -6.6, -4.0, -1.4, 1.4, 4.0, 6.6, 10.4, 13.0, 15.6]):
        if on_land(x, 1.0):
            south.append(house(kit, f"House{k}", x, -3.6, 1 + (k * 5) % 3, 90 + k,
                               facing_x=(1 if x < 0 else -1)))
        if on_land(x + 1.2, 0.5):
            south.append(tree(kit, f"Tree{k}", x + 1.2, -6.4, k))
    south.append(kit.block("Promenade", "Box", "Pavement", (cx, 0.03, -8.2), (width, 0.06, 1.6)))
    first_station_z = districts[0].z0 + 6.5
    length = count * DISTRICT_DEPTH
    # North of the last district, where the camera's far edge looks past the streets: a park
    # of trees down to the water, so the city ends in land rather than an empty blue.
    north = [kit.block("Ground", "Plane", "Grass", (cx, 0, length + 7), (width, 1, 14)),
             kit.block("Promenade", "Box", "Pavement", (cx, 0.03, length + 14.2), (width, 0.06, 1.6))]
    for k, x in enumerate([-16.5, -13.2, -9.9, -6.6, -3.3, 0.0, 3.3, 6.6, 9.9, 13.2, 16.5]):
        if on_land(x + (k % 2) * 0.8, 0.5):
            north.append(tree(kit, f"Tree{k}", x + (k % 2) * 0.8, length + 3.5 + (k % 3) * 0.9, k))
        if on_land(x + 1.6, 0.5):
            north.append(tree(kit, f"FarTree{k}", x + 1.6, length + 8.5 + (k * 7) % 3, k + 1))
    pieces = [(-13, 0)] + [(dd.z0, dd.z0 + DISTRICT_DEPTH) for dd in districts] + [(length, length + 14)]
    waterfront = [harbour(kit, shore, pieces, [dd.z0 for dd in districts])] if shore else []
    shore_x, shore_width = land_span(shore, 25)
    criminals = criminal_chain(city["criminals"])
    level = obj("City", components=[
        {"class": "Level", "id": "level", "fields": {
            "NextLocIcon": city["next"]["picture"], "NextLocName": city["next"]["name"],
            "TravelToNextLevelCost": city["travelCost"],
            "Districts": [ref(f"d{i}") for i in range(count)],
            "BoosterHouses": [ref(f"booster{i}") for i in range(count)],
            "CriminalDataList": [f"ScriptableObjects/CriminalsData/{city['criminals']}/{c}"
                                 for c in criminals]}},
        {"class": "FirstStepsHint", "fields": {"_level": ref("level"),
                                               "_stationArrow": ref("stationHint"),
                                               "_districtArrow": ref("districtHint")}},
    ], children=built + boosters + [obj("SeaFront", children=south), obj("NorthPark", children=north)] +
        waterfront + [
        kit.block("Sea", "Plane", "Water", (0, -0.02, length / 2 - 4), (120, 1, length + 80)),
        kit.block("Shore", "Plane", "Sand", (shore_x, -0.01, length / 2 - 6), (shore_width, 1, length + 12)),
        hint_arrow(kit, "StationHint", "stationHint", (3.9, 5.6, first_station_z)),
        # Below the next district's price tag, pointing up at it: above it the arrow would leave
        # the screen while the camera still looks at the first district.
        hint_arrow(kit, "DistrictHint", "districtHint", (3.9, 1.2, DISTRICT_DEPTH + 1.5), up=True),
    ])
    # Where the glide to the first station ends, so a restart opens on the same view as the
    # first start once its station is open.
    start = (3.9, CAMERA_HEIGHT, first_station_z + TARGET_LEAD - CAMERA_BACK)
    bounds_z0 = first_station_z - CAMERA_BACK - 2
    bounds_z1 = (count - 1) * DISTRICT_DEPTH + 13 - CAMERA_BACK + 4
    camera = obj("Main Camera", start, rotation=(CAMERA_PITCH, 0, 0), components=[
        {"class": "Camera", "fields": {"IsMain": True, "FieldOfView": CAMERA_FOV, "NearClipPlane": 0.5,
                                       "FarClipPlane": 200}},
        {"class": "CameraController", "id": "cameraController", "fields": {
            "_mouseSensitivity": CAMERA_SENSITIVITY, "_inertia": 0.9,
            "_moveToTargetOffset": [0, 0, r(TARGET_LEAD - CAMERA_BACK)], "_cameraBounds": ref("bounds")}}])
    bounds = obj("CameraBounds", (0, CAMERA_HEIGHT, (bounds_z0 + bounds_z1) / 2), id="bounds",
                 layer=2, components=[{"class": "BoxCollider", "fields": {
                     # Flat: the camera keeps its height (there is no zoom).
                     "IsTrigger": True, "Size": [16, 0, r(bounds_z1 - bounds_z0)]}}])
    touch = obj("TouchInput", components=[{"class": "TouchInputService", "id": "touch",
                                           "fields": {"_canvas": ref("hud"), "_raycastMask": 1}}])
    sound = obj("Sound", children=[
        obj("Music", components=[{"class": "AudioSource", "fields": {
            "Clip": city["music"], "Volume": 0.28, "Loop": True, "PlayOnAwake": True}}]),
        obj("Ambience", components=[{"class": "AudioSource", "fields": {
            "Clip": "Audio/CityAmbience", "Volume": 0.18, "Loop": True, "PlayOnAwake": True}}]),
    ])
    inject = obj("Injector", components=[{"class": "MonoDependencyInjector", "id": "injector", "fields": {
        "ObjectsToConstruct": [ref(f"d{i}") for i in range(count)] + [ref("cameraController")] +
                              [ref(f"booster{i}") for i in range(count)],
        "ConstructDisabled": True}}])
    steps = [
        ("RegisterProjectServices", "BI_RegisterProjectServices", {}),
        ("RegisterAudioPlayer", "BI_RegisterAudioPlayer", {"AudioPoolSize": 12}),
        ("RegisterMonoFactory", "BI_RegisterMonoFactory", {}),
        ("RegisterObjectPoolService", "BI_RegisterObjectPoolService", {}),
        ("RegisterSceneServices", "BI_RegisterSceneServices", {
            "_level": ref("level"), "_touchInputService": ref("touch"),
            "_cameraController": ref("cameraController"), "_hudService": ref("hud"),
            "_resourcesCanvasService": ref("resourcesBar"),
            "_moneyEarnAnimationPrefab": "Prefabs/MoneyEarnAnimation/MoneyEarnAnimation",
            "_gemsEarnAnimationPrefab": "Prefabs/MoneyEarnAnimation/GemsEarnAnimation"}),
        ("InjectDependencies", "BI_InjectDependencies", {
            "Injectors": [ref("injector"), ref("hud"), ref("resourcesBar")]}),
        ("InitializeLevel", "BI_InitializeLevel", {"_level": ref("level"),
                                                   "EnterInOpenPoliceStationState": True}),
    ]
    boot = boot_object(steps)
    # The HUD and the resource bar are copies of their templates; each root carries the
    # HUDService / ResourcesCanvasService and an injector for its own counters and buttons.
    hud = {"template": "Prefabs/UI/HUD", "id": "hud"}
    bar = {"template": "Prefabs/UI/ResourcesCanvas", "id": "resourcesBar"}
    return {"objects": [camera, bounds, touch, hud, bar, level, sound, inject, boot]}


def boot_object(steps):
    children = []
    for name, cls, fields in steps:
        c = {"class": cls, "id": "step" + name}
        if fields:
            c["fields"] = fields
        children.append(obj(name, components=[c]))
    return obj("Boot", components=[{"class": "Boot", "fields": {
        "Instructions": [ref("step" + name) for name, _, _ in steps]}}], children=children)


def boot_scene(cities):
    """The first scene: the game root, the loading screen (the title, and the name and picture
    of the city being loaded) and the start-up list."""
    cover = ui("Cover", rect((0, 0), (1, 1), size=(0, 0)), image("#1B2A4AFF"))
    title = ui("Title", rect((0.5, 1), pivot=(0.5, 1), position=(0, -260), size=(1000, 200)),
               text("Siren City", 120))
    tagline = ui("Tagline", rect((0.5, 1), pivot=(0.5, 1), position=(0, -450), size=(1000, 80)),
                 text("Your city. Your police.", 48, "#B8D8E8FF", bold=False))
    picture = ui("CityPicture", rect((0.5, 0.5), position=(0, -10), size=(760, 760)),
                 dict(image("#FFFFFFFF", cities[0]["picture"], raycast=False), id="cityPicture"))
    name = ui("CityName", rect((0.5, 0.5), position=(0, -480), size=(1000, 120)),
              dict(text(cities[0]["name"], 84), id="cityName"))
    loading = ui("Loading", rect((0.5, 0), pivot=(0.5, 0), position=(0, 200), size=(1000, 80)),
                 dict(text("Loading...", 44, "#FFFFFFB0", bold=False), id="loadingText"))
    screen = obj("LoadingScreen", id="loading", components=[
        canvas(100), rect((0, 0), (1, 1), size=(0, 0)),
        {"class": "CanvasGroup", "id": "loadingGroup", "fields": {"Alpha": 1}},
        {"class": "LoadingScreen", "fields": {"_canvasGroup": ref("loadingGroup")}},
        {"class": "LoadingScreenCity", "fields": {
            "CityNames": [c["name"] for c in cities], "CityPictures": [c["picture"] for c in cities],
            "_cityName": ref("cityName"), "_cityPicture": ref("cityPicture"),
            "_cover": ref("loadingGroup"), "_loadingText": ref("loadingText")}},
    ], children=[cover, title, tagline, picture, name, loading])
    bootstrap = obj("Bootstrap", components=[
        {"class": "BootstrapGame", "fields": {"_loadingScreen": ref("loadingScreenComponent")}}],
        children=[screen])
    screen["components"][3]["id"] = "loadingScreenComponent"
    boot = boot_object([("SetupProject", "BI_SetupProject", {}),
                        ("RegisterProjectServices", "BI_RegisterProjectServices", {}),
                        ("LoadLevel", "BI_LoadSceneFromProgress", {})])
    camera = obj("Main Camera", (0, 10, -10), components=[
        {"class": "Camera", "fields": {"IsMain": True, "FieldOfView": 38}}])
    return {"objects": [camera, bootstrap, boot]}


# ---------------------------------------------------------------- sprites

def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}</svg>\n'


def sprite(name, w, h, body):
    write_text(f"Resources/Sprites/{name}.svg", svg(w, h, body))
    write(f"Resources/Sprites/{name}.json",
          {"class": "Sprite", "fields": {"File": f"Resources/Sprites/{name}.svg", "Size": [w, h]}})


def city_picture(name, sky_top, sky_bottom, sun, sea, walls, roofs, evening):
    """A postcard of the city: sky, sun, sea, a row of houses and a police station."""
    w = h = 512
    b = (f'<rect x="8" y="8" width="496" height="496" rx="48" fill="{sky_bottom}"/>\n'
         f'<path d="M14 200 V62 a48 48 0 0 1 48 -48 H450 a48 48 0 0 1 48 48 V200 Z" fill="{sky_top}"/>\n'
         f'<rect x="14" y="150" width="484" height="50" fill="{sky_top}" opacity="0.5"/>\n'
         f'<circle cx="{380 if not evening else 140}" cy="{130 if not evening else 230}" r="56" fill="{sun}"/>\n')
    if evening:
        b += f'<rect x="14" y="240" width="484" height="100" fill="{sea}"/>\n'
        for k in range(5):
            b += f'<rect x="{90 + k * 20}" y="{262 + k * 18}" width="{100 - k * 14}" height="6" rx="3" fill="#FFD77A" opacity="0.7"/>\n'
    x = 30
    for k in range(7):
        hh = 80 + (k * 37) % 90
        b += f'<rect x="{x}" y="{384 - hh}" width="58" height="{hh}" fill="{walls[k % len(walls)]}" stroke="#1F2329" stroke-width="4"/>\n'
        b += f'<polygon points="{x - 4},{384 - hh} {x + 29},{344 - hh} {x + 62},{384 - hh}" fill="{roofs[k % len(roofs)]}" stroke="#1F2329" stroke-width="4"/>\n'
        for wy in range(384 - hh + 16, 366, 30):
            b += f'<rect x="{x + 10}" y="{wy}" width="14" height="14" fill="{"#FFD77A" if evening else "#4A5A70"}"/><rect x="{x + 34}" y="{wy}" width="14" height="14" fill="{"#FFD77A" if evening else "#4A5A70"}"/>\n'
        x += 66
    # the station in front
    b += ('<rect x="14" y="384" width="484" height="30" fill="#7CC36B"/>\n'
          '<rect x="170" y="330" width="172" height="84" fill="#F7F7F7" stroke="#1F2329" stroke-width="5"/>\n'
          '<rect x="166" y="322" width="180" height="22" fill="#2F5FD0" stroke="#1F2329" stroke-width="5"/>\n'
          '<rect x="222" y="296" width="32" height="20" fill="#FF3B30" stroke="#1F2329" stroke-width="4"/>\n'
          '<rect x="258" y="296" width="32" height="20" fill="#2E8BFF" stroke="#1F2329" stroke-width="4"/>\n'
          '<rect x="236" y="364" width="40" height="50" fill="#2F5FD0"/>\n'
          '<rect x="14" y="414" width="484" height="40" fill="#59606B"/>\n'
          '<rect x="60" y="431" width="50" height="6" fill="#F4F4F4"/><rect x="230" y="431" width="50" height="6" fill="#F4F4F4"/><rect x="400" y="431" width="50" height="6" fill="#F4F4F4"/>\n'
          '<rect x="8" y="8" width="496" height="496" rx="48" fill="none" stroke="#FFFFFF" stroke-width="12"/>\n')
    sprite(f"Cities/{name}", w, h, b)


# ---------------------------------------------------------------- assets

# The shipped icon of each upgrade and booster kind (Sprites/Upgrades/).
UPGRADE_ICONS = {
    "CarsSpeedUpgrade": "CarsSpeed", "GemsChanceUpgrade": "GemsChance",
    "GlobalIncomeMultiplierUpgrade": "GlobalIncome", "MissionExecutionUpgrade": "MissionExecution",
    "PoliceStationIncomeMultiplierUpgrade": "StationIncome", "SuccessChanceUpgrade": "SuccessChance",
    "TipsChanceUpgrade": "TipsChance", "UnlockBoosterHouseUpgrade": "BoosterHouse",
    "IncomeBooster": "GlobalIncome", "CarsSpeedBooster": "CarsSpeed",
    "SuccessChanceBooster": "SuccessChance", "AutoCollectTipsBooster": "TipsChance",
}


def icon_of(cls):
    return f"Sprites/Upgrades/{UPGRADE_ICONS[cls]}"


def upgrade_asset(u):
    fields = {"Cost": u["cost"], "Name": u["name"], "Description": u["description"],
              "Icon": icon_of(u["class"])}
    if "station" in u:
        fields["_policeStationType"] = u["station"]
    if "value" in u:
        fields["_value"] = u["value"]
    if "booster" in u:
        fields["_booster"] = f"ScriptableObjects/Boosters/{u['booster']}"
    return {"class": u["class"], "fields": fields}


def mission_house():
    kit = Kit("City")
    # A house like its neighbours, its roof and windows in their own colours: a mission tints
    # all of it, and its end gives them back.
    return {"object": obj("MissionHouse", components=[{"class": "House"}], children=[
        kit.block("Walls", "Box", "HouseTint", (0, 0.8, 0), (2.0, 1.6, 2.0)),
        kit.block("Roof", "Wedge", "HouseRoof", (0, 2.0, 0), (2.2, 0.8, 2.2)),
        kit.block("Door", "Box", "Window", (0, 0.45, -1.01), (0.5, 0.9, 0.04)),
        kit.block("Window", "Box", "Window", (-0.6, 1.05, -1.01), (0.36, 0.36, 0.04)),
        kit.block("Window", "Box", "Window", (0.6, 1.05, -1.01), (0.36, 0.36, 0.04)),
    ])}


def main():
    global ASSETS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=ASSETS,
                        help="content folder to write into (default: the repository's assets/)")
    ASSETS = parser.parse_args().out
    with open(os.path.join(HERE, "cities.json")) as f:
        layout = json.load(f)
    cities = layout["cities"]
    for key in PALETTES["sunny"]:
        if isinstance(PALETTES["sunny"][key], list):
            for n in range(len(PALETTES["sunny"][key])):
                PALETTE_KEYS.add(f"{key[:-1]}{n}")
        else:
            PALETTE_KEYS.add(key)
    for index, city in enumerate(cities):
        palette = PALETTES[city["palette"]]
        folder = f"Resources/Materials/City{index + 1}"
        for key, value in palette.items():
            if isinstance(value, list):
                for n, colour in enumerate(value):
                    write(f"{folder}/{key[:-1]}{n}.json", {"class": "Material", "fields": {"Color": colour}})
            else:
                write(f"{folder}/{key}.json", {"class": "Material", "fields": {"Color": value}})
        for di, d in enumerate(city["districts"]):
            for k, u in enumerate(d["upgrades"]):
                write(f"Resources/ScriptableObjects/GlobalUpgrades/City{index + 1}/D{di}U{k}.json",
                      upgrade_asset(u))
        write(f"Scenes/{city['scene']}.json", level_scene(city, index))
    for name, colour in SHARED_MATERIALS.items():
        write(f"Resources/Materials/City/{name}.json", {"class": "Material", "fields": {"Color": colour}})
    write("Resources/Materials/City/HouseTint.json", {"class": "Material", "fields": {"Color": "#E8E0C8"}})
    write("Resources/Materials/City/HouseRoof.json", {"class": "Material", "fields": {"Color": "#7A5A48"}})
    write("Resources/Materials/City/Window.json", {"class": "Material", "fields": {"Color": "#4A5A70"}})
    write("Resources/Materials/City/Pavement.json", {"class": "Material", "fields": {"Color": "#CFD3D8"}})
    for name, b in layout["boosters"].items():
        fields = {k: v for k, v in b.items() if k != "class"}
        fields.setdefault("Icon", icon_of(b["class"]))
        write(f"Resources/ScriptableObjects/Boosters/{name}.json", {"class": b["class"], "fields": fields})
    kit = Kit("City")
    for kind in CAR_SHAPES:
        write(f"Resources/Prefabs/PoliceCars/PoliceCar{kind}.json",
              car_template(kit, f"PoliceCar{kind}", kind))
    write("Resources/Prefabs/PoliceCars/ExtraMissionPoliceCar.json",
          car_template(kit, "ExtraMissionPoliceCar", "Classic", speed=8))
    write("Resources/Prefabs/City/MissionHouse.json", mission_house())
    write("Scenes/Boot.json", boot_scene(cities))
    city_picture("Sunhaven", "#8FD3F4", "#FFF1C9", "#FFD54F", "#4FB3E8",
                 PALETTES["sunny"]["Walls"], PALETTES["sunny"]["Roofs"], evening=False)
    city_picture("Bayport", "#3B3F7A", "#F29A76", "#FFB36B", "#2F7FC1",
                 PALETTES["coastal"]["Walls"], PALETTES["coastal"]["Roofs"], evening=True)


if __name__ == "__main__":
    main()
