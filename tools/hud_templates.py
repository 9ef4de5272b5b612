#!/usr/bin/env python3
"""Writes the HUD, the resource bar and the content popups' templates under
assets/Resources/Prefabs/ (UI/HUD, UI/ResourcesCanvas, Popups/...), laid out for a portrait
1080 x 1920 screen. The art is drawn by tools/hud_art.py. Rerun after changing either:
python3 tools/hud_templates.py (--out DIR writes into DIR instead of assets/)
"""
import argparse
import json
import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')
# Where the templates go; main() may point it elsewhere.
ROOT = os.path.join(ASSETS, 'Resources', 'Prefabs')
DARK = '#2B2F36'
GREY = '#6B7280'
GREEN = '#23812F'
WHITE = '#FFFFFF'
REF = 1080, 1920


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), position=(0, 0), size=(100, 100)):
    return {"class": "RectTransform",
            "fields": {"AnchorMin": list(anchor_min), "AnchorMax": list(anchor_max or anchor_min),
                       "Pivot": list(pivot), "AnchoredPosition": list(position), "SizeDelta": list(size)}}


FULL = dict(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0))


def full():
    return rect(**FULL)


def ui(name, rect_component, *components, children=(), **extra):
    o = {"name": name, "components": [rect_component, *components]}
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def image(sprite=None, color=WHITE, raycast=False, **fields):
    f = {"Color": color, "RaycastTarget": raycast}
    if sprite:
        f["Sprite"] = "Sprites/" + sprite
    f.update(fields)
    return {"class": "Image", "fields": f}


def text(value, size=36, color=DARK, alignment="Center", bold=True, **fields):
    f = {"Text": value, "FontSize": size, "Color": color, "Alignment": alignment,
         "VerticalAlignment": "Middle", "RaycastTarget": False}
    if bold:
        f["FontStyle"] = "Bold"
    f.update(fields)
    return {"class": "Text", "fields": f}


def button(disabled_sprite=None, pressed="#C8C8C8"):
    f = {"NormalColor": WHITE, "PressedColor": pressed, "DisabledColor": WHITE}
    if disabled_sprite:
        f["DisabledSprite"] = "Sprites/" + disabled_sprite
    else:
        f["DisabledColor"] = "#9AA0A8"
    return {"class": "Button", "fields": f}


def ref(id_):
    return {"ref": id_}


def canvas(order):
    return {"class": "Canvas", "fields": {"SortOrder": order, "ReferenceResolution": list(REF),
                                          "MatchWidthOrHeight": 0, "Sprites": "Sprites/SpriteTable"}}


def slider(name, track, fill, size, fill_id, **extra):
    """A read-only bar: a slider that is not interactable, over a track with a horizontal fill."""
    rc = extra.pop('rect')
    return ui(name, rc,
              {"class": "Slider", "fields": {"Interactable": False, "DisabledColor": WHITE,
                                             "FillImage": ref(fill_id)}},
              children=[ui("Track", full(), image(track)),
                        ui("Fill", full(), image(fill, FillMethod="Horizontal", FillAmount=0.5), id=fill_id)],
              **extra)


def write(path, root):
    full_path = os.path.join(ROOT, path + '.json')
    os.makedirs(os.path.dirname(full_path), exist_ok=True)
    with open(full_path, 'w') as out:
        json.dump({"object": root}, out, indent=1)
        out.write("\n")


# ---- the resource bar -------------------------------------------------------------------------

def resource_pill(name, x, width, sprite, icon, counter, size):
    return ui(name, rect((0, 1), pivot=(0, 1), position=(x, -96), size=(width, 104)),
              image(sprite), {"class": counter, "id": name + "Counter", "fields": {"_counterText": ref(name + "Value")}},
              children=[
                  ui("Icon", rect((0, 0.5), pivot=(0.5, 0.5), position=(44, 2), size=(100, 100)),
                     image("Icons/" + icon), id=name + "Icon"),
                  ui("Value", rect((0, 0), (1, 1), position=(38, -3), size=(-104, 0)),
                     text("0", size, WHITE), id=name + "Value"),
              ])


def resources_canvas():
    # Its counters are injected by its own injector, the copy's root, listed by the scene.
    return ui("ResourcesCanvas", full(), canvas(25),
              {"class": "MonoDependencyInjector",
               "fields": {"ObjectsToConstruct": [ref(n + "Counter") for n in ("Money", "Gems", "Evidence")]}},
              {"class": "ResourcesCanvasService",
               "fields": {"MoneyIcon": ref("MoneyIcon"), "GemsIcon": ref("GemsIcon")}},
              children=[
                  resource_pill("Money", 28, 430, "HUD/PillMoney", "Money", "MoneyCounter", 60),
                  resource_pill("Gems", 476, 280, "HUD/PillSmall", "Gems", "GemsCounter", 50),
                  resource_pill("Evidence", 774, 280, "HUD/PillSmall", "Evidence", "EvidenceCounter", 50),
              ])


# ---- the HUD ----------------------------------------------------------------------------------

TILE_W, TILE_H = 196, 176
TILE_GAP = (1080 - 4 * TILE_W) / 5


def marker(id_):
    return ui("RedMarker", rect((1, 1), position=(-14, -10), size=(64, 64)), image("HUD/RedMarker"),
              id=id_, active=False)


def tile(name, index, sprite, icon, caption, component, extra_children=()):
    x = TILE_GAP + index * (TILE_W + TILE_GAP)
    label = [ui("Label", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 24), size=(-20, 40)),
                text(caption, 25, WHITE, BestFit=True, MinFontSize=20))] if caption else []
    component = dict(component, id=name + "Component")
    return ui(name, rect((0, 0), pivot=(0, 0), position=(x, 64), size=(TILE_W, TILE_H)),
              image("HUD/" + sprite, raycast=True), button(), component,
              children=[ui("Icon", rect((0.5, 1), pivot=(0.5, 1), position=(0, -8), size=(98, 98)),
                           image("HUD/" + icon)), *label, *extra_children],
              id=name)


def hud():
    speed = tile("CarSpeedButton", 2, "TileOrange", "IconSpeed", None,
                 {"class": "CarSpeedButton",
                  "fields": {"_button": ref("CarSpeedButton"), "_costText": ref("speedCost"),
                             "_timerText": ref("speedTimer"), "_freeTextGo": ref("speedFree"),
                             "_activatePs": ref("speedPs"), "_redMarker": ref("speedMarker")}},
                 extra_children=[
                     ui("Cost", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 26), size=(-16, 44)),
                        text("<sprite=43> 5", 32, WHITE), id="speedCost"),
                     ui("Free", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 26), size=(-16, 44)),
                        text("FREE", 34, WHITE), id="speedFree", active=False),
                     ui("Timer", rect((0.5, 1), pivot=(0.5, 0), position=(0, 10), size=(200, 72)),
                        image("HUD/PillTimer"), text("3m0s", 36, "#FFE58A"),
                        id="speedTimer", active=False),
                     ui("Burst", rect(size=(0, 0)),
                        {"class": "ParticleSystem", "fields": {
                            "Duration": 0.5, "BurstCount": 24, "EmissionRate": 0, "Lifetime": [0.4, 0.8],
                            "Speed": [260, 520], "StartSize": 22, "EndSize": 4,
                            "StartColor": "#FFE58A", "EndColor": "#FF8E1700", "Shape": "Sphere",
                            "MaxParticles": 60, "ScreenSpace": True, "PlayOnAwake": False}},
                        id="speedPs"),
                     marker("speedMarker"),
                 ])
    speed["children"][2:2] = []
    criminals = tile("OpenCriminalsPopupButton", 0, "TileBlue", "IconCriminals", "CRIMINALS",
                     {"class": "OpenCriminalsPopupButton",
                      "fields": {"_button": ref("OpenCriminalsPopupButton"),
                                 "_redMarker": ref("criminalsMarker")}},
                     extra_children=[marker("criminalsMarker")])
    upgrades = tile("OpenGlobalUpgradesPopupButton", 1, "TileBlue", "IconUpgrades", "UPGRADES",
                    {"class": "OpenGlobalUpgradesPopupButton",
                     "fields": {"_button": ref("OpenGlobalUpgradesPopupButton"),
                                "_redMarker": ref("upgradesMarker")}},
                    extra_children=[marker("upgradesMarker")])
    travel = tile("OpenTravelPopupButton", 3, "TileBlue", "IconTravel", "TRAVEL",
                  {"class": "OpenTravelPopupButton",
                   "fields": {"_button": ref("OpenTravelPopupButton"),
                              "_redMarker": ref("travelMarker")}},
                  extra_children=[marker("travelMarker")])

    profile = ui("Profile", rect((0, 1), pivot=(0, 1), position=(24, -222), size=(480, 150)),
                 {"class": "PlayerExpCounter", "id": "profileCounter",
                  "fields": {"_slider": ref("expSlider"), "_levelText": ref("levelText"),
                             "_expText": ref("expText")}},
                 children=[
                     slider("Exp", "HUD/ExpTrack", "HUD/ExpFill", None, "expFill", id="expSlider",
                            rect=rect((0, 0.5), pivot=(0, 0.5), position=(118, -4), size=(300, 40))),
                     ui("ExpText", rect((0, 0.5), pivot=(0, 0.5), position=(118, -4), size=(300, 40)),
                        text("0/100", 28, WHITE), id="expText"),
                     ui("Caption", rect((0, 0.5), pivot=(0, 0.5), position=(150, 44), size=(260, 40)),
                        text("POLICE CHIEF", 28, WHITE, "Left"),),
                     ui("OpenProfilePopupButton", rect((0, 0.5), pivot=(0, 0.5), position=(0, 0), size=(140, 146)),
                        image("HUD/LevelBadge", raycast=True), button(),
                        {"class": "OpenProfilePopupButton", "id": "OpenProfilePopupButtonComponent",
                         "fields": {"_button": ref("OpenProfilePopupButton")}},
                        children=[ui("Level", rect(position=(0, 6), size=(110, 90)), text("1", 56, DARK),
                                     id="levelText")],
                        id="OpenProfilePopupButton"),
                 ])
    city = ui("CityProgress", rect((1, 1), pivot=(1, 1), position=(-28, -236), size=(320, 110)),
              {"class": "PoliceStationsUpgradesCounter", "id": "cityCounter",
               "fields": {"_slider": ref("citySlider"), "_upgradesCounterText": ref("cityText")}},
              children=[
                  ui("Caption", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 44)),
                     text("CITY PROGRESS", 28, WHITE, "Right")),
                  slider("Bar", "HUD/CityTrack", "HUD/CityFill", None, "cityFill", id="citySlider",
                         rect=rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 8), size=(0, 44))),
                  ui("Value", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 8), size=(0, 44)),
                     text("0/0", 28, WHITE), id="cityText"),
              ])
    sound = ui("SoundButton", rect((1, 1), pivot=(1, 1), position=(-28, -360), size=(120, 116)),
               image("HUD/RoundSmall", raycast=True), button(),
               {"class": "MuteButton", "fields": {"_button": ref("SoundButton"), "_icon": ref("soundIcon"),
                                                  "SoundOnSprite": "Sprites/HUD/IconSound",
                                                  "SoundOffSprite": "Sprites/HUD/IconMuted"}},
               children=[ui("Icon", rect(position=(0, 4), size=(88, 88)), image("HUD/IconSound"), id="soundIcon")],
               id="SoundButton")
    # The HUD injects its own elements: a scene lists this injector (the copy's root) in its
    # injection step. Hidden buttons are injected too, as the tutorial hides some at first.
    buttons = ["OpenCriminalsPopupButton", "OpenGlobalUpgradesPopupButton", "CarSpeedButton",
               "OpenTravelPopupButton", "OpenProfilePopupButton"]
    injected = ["profileCounter", "cityCounter"] + [b + "Component" for b in buttons]
    return ui("HUD", full(), canvas(10),
              {"class": "MonoDependencyInjector",
               "fields": {"ObjectsToConstruct": [ref(i) for i in injected], "ConstructDisabled": True}},
              {"class": "HUDService",
               "fields": {b: ref(b + "Component") for b in buttons}},
              children=[profile, city, sound, criminals, upgrades, speed, travel])


# ---- popups -----------------------------------------------------------------------------------

def popup(name, component, fields, card, size, title, content, position=(0, -40), extra=()):
    fields = {"_bgImage": ref("bg"), "_container": ref("panel"), "_closeButton": ref("close"), **fields}
    panel = ui("Panel", rect(position=position, size=size), image("HUD/" + card, raycast=True),
               children=[
                   ui("Title", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -40), size=(-200, 100)),
                      text(title, 64, WHITE)),
                   ui("Close", rect((1, 1), position=(-70, -88), size=(100, 100)),
                      image("UI/CloseButton", raycast=True), button(), id="close"),
                   *content,
               ], id="panel")
    return ui(name, full(), {"class": component, "fields": fields},
              children=[ui("Background", full(), image(color="#0000008C", raycast=True), id="bg"), panel, *extra])


def burst_canvas(template):
    """The popup's own burst, on a canvas above the resource bar so the icons reach it."""
    return ui("BurstCanvas", full(), canvas(30),
              children=[{"template": template, "id": "burst"}])


# The list's rows keep their own size in its layout: the list card's width less its margins.
LIST_SIDE = 50
ROW_W = 980 - 2 * LIST_SIDE - 24


def scroll_list(top, bottom, side=LIST_SIDE):
    height = top + bottom
    return ui("List", rect((0, 0), (1, 1), position=(0, (bottom - top) / 2), size=(-2 * side, -height)),
              image(color="#E3E8F0", raycast=True),
              {"class": "ScrollRect", "fields": {"Content": ref("listContent"), "Horizontal": False,
                                                 "Vertical": True, "Elasticity": 0.1, "DragThreshold": 12}},
              children=[ui("Content", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-24, 0)),
                           {"class": "VerticalLayoutGroup",
                            "fields": {"Spacing": 18, "Padding": {"Left": 0, "Right": 0, "Top": 14, "Bottom": 14}}},
                           {"class": "ContentSizeFitter",
                            "fields": {"HorizontalFit": "Unconstrained", "VerticalFit": "PreferredSize"}},
                           id="listContent")])


def row_button(id_, caption, sub_id=None, sub="", x=-20):
    children = [ui("Label", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -12), size=(0, 52)),
                   text(caption, 36, WHITE))]
    if sub_id:
        children.append(ui("Value", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 22), size=(-10, 46)),
                           text(sub, 32, WHITE), id=sub_id))
    return ui("Button", rect((1, 0.5), pivot=(1, 0.5), position=(x, 0), size=(280, 124)),
              image("HUD/ButtonGreenRow", raycast=True), button("HUD/ButtonGreyRow"),
              children=children, id=id_)


def criminal_item():
    return ui("CriminalItem", rect((0, 1), pivot=(0, 1), size=(ROW_W, 240)),
              image("HUD/ListRow"),
              {"class": "CriminalItem",
               "fields": {"_nameText": ref("name"), "_photoImage": ref("photo"),
                          "_evidenceText": ref("evidence"), "_evidenceButtonText": ref("evidenceButton"),
                          "_moneyRewardText": ref("rewardText"), "_arrestButton": ref("arrest"),
                          "_arrestedTextGo": ref("arrested"), "_moneyRewardGo": ref("reward"),
                          "_lockedVisual": ref("locked")}},
              children=[
                  ui("Frame", rect((0, 0.5), pivot=(0, 0.5), position=(22, 2), size=(184, 184)),
                     image("HUD/PhotoFrame"),
                     children=[ui("Photo", rect(size=(160, 160)), image(), id="photo")]),
                  ui("Name", rect((0, 1), pivot=(0, 1), position=(228, -30), size=(380, 60)),
                     text("Name", 40, DARK, "Left", BestFit=True, MinFontSize=28), id="name"),
                  ui("Reward", rect((0, 1), pivot=(0, 1), position=(228, -102), size=(380, 100)),
                     children=[ui("Caption", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 36)),
                                  text("REWARD", 26, GREY, "Left")),
                               ui("Value", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 4), size=(0, 56)),
                                  text("<sprite=44> 0", 42, GREEN, "Left"), id="rewardText")],
                     id="reward"),
                  ui("Evidence", rect((1, 0.5), pivot=(1, 0.5), position=(-30, 0), size=(250, 80)),
                     text("<sprite=31> 0/0", 40, DARK, "Right"), id="evidence"),
                  row_button("arrest", "ARREST", "evidenceButton", "<sprite=31> 0"),
                  ui("Arrested", rect((1, 0.5), pivot=(1, 0.5), position=(-20, 0), size=(260, 90)),
                     image("HUD/ArrestedStamp"),
                     children=[ui("Label", full(), text("ARRESTED", 40, "#3DBB4A"))],
                     id="arrested", active=False),
                  ui("Locked", full(), image(color="#1F2329B8"),
                     children=[ui("Badge", rect((1, 0.5), pivot=(1, 0.5), position=(-186, 0), size=(110, 110)),
                                  image("HUD/LockBadge")),
                               ui("Label", rect((1, 0.5), pivot=(1, 0.5), position=(-24, 0), size=(150, 60)),
                                  text("LOCKED", 30, WHITE))],
                     id="locked", active=False),
              ])


def criminals_popup():
    content = [ui("Hint", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -186), size=(-100, 80)),
                  text("Win evidence in city events, then arrest the gang one by one.", 32, GREY,
                       bold=False, WordWrap=True)),
               scroll_list(290, 44)]
    return popup("CriminalsPopup", "CriminalsPopup",
                 {"_moneyEarnAnimation": ref("burst"), "_layout": ref("listContent")},
                 "CardList", (980, 1480), "CRIMINALS", content, position=(0, -80),
                 extra=[burst_canvas("Prefabs/MoneyEarnAnimation/MoneyEarnAnimation")])


def upgrade_item():
    return ui("GlobalUpgradeItem", rect((0, 1), pivot=(0, 1), size=(ROW_W, 240)),
              image("HUD/ListRow"),
              {"class": "GlobalUpgradeItem",
               "fields": {"_upgradeNameText": ref("name"), "_descriptionText": ref("description"),
                          "_costText": ref("cost"), "_iconImage": ref("icon"), "_button": ref("buy")}},
              children=[
                  ui("Frame", rect((0, 0.5), pivot=(0, 0.5), position=(22, 2), size=(164, 164)),
                     image("HUD/IconFrame"),
                     children=[ui("Icon", rect(size=(140, 140)), image("Upgrades/GlobalIncome"), id="icon")]),
                  ui("Name", rect((0, 1), pivot=(0, 1), position=(208, -28), size=(360, 56)),
                     text("Upgrade", 38, DARK, "Left", BestFit=True, MinFontSize=26), id="name"),
                  ui("Description", rect((0, 1), pivot=(0, 1), position=(208, -88), size=(360, 120)),
                     text("", 30, GREY, "Left", bold=False, WordWrap=True, VerticalAlignment="Top"),
                     id="description"),
                  row_button("buy", "BUY", "cost", "<sprite=44> 0"),
              ])


def upgrades_popup():
    none = ui("NoUpgrades", rect(position=(0, -60), size=(760, 420)),
              children=[ui("Icon", rect((0.5, 1), pivot=(0.5, 1), size=(200, 200)), image("HUD/IconUpgrades")),
                        ui("Text", rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 200)),
                           text("Every upgrade is yours!\nUnlock a new district to find more.", 38, GREY,
                                WordWrap=True))],
              id="none", active=False)
    content = [ui("Hint", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -186), size=(-100, 80)),
                  text("One-time boosts for the whole city.", 32, GREY, bold=False, WordWrap=True)),
               scroll_list(290, 44), none]
    return popup("GlobalUpgradesPopup", "GlobalUpgradePopup",
                 {"_layout": ref("listContent"), "_noUpgradesGo": ref("none")},
                 "CardUpgrades", (980, 1480), "UPGRADES", content, position=(0, -80))


def wide_button(id_, caption, children=(), y=60):
    return ui("Button", rect((0.5, 0), pivot=(0.5, 0), position=(0, y), size=(600, 160)),
              image("HUD/ButtonGreenWide", raycast=True), button("HUD/ButtonGreyWide"),
              children=[ui("Label", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -16), size=(0, 64)),
                           text(caption, 48, WHITE)), *children], id=id_)


def extra_mission_popup():
    content = [
        ui("Frame", rect((0.5, 1), pivot=(0.5, 1), position=(0, -200), size=(240, 240)), image("HUD/PhotoFrame"),
           children=[ui("Photo", rect(size=(210, 210)), image(), id="photo")]),
        ui("Client", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -456), size=(-80, 64)),
           text("Client", 46, DARK), id="client"),
        ui("Description", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -530), size=(-120, 190)),
           text("", 34, GREY, bold=False, WordWrap=True, VerticalAlignment="Top"), id="description"),
        ui("Reward", rect((0.5, 1), pivot=(0.5, 1), position=(0, -730), size=(560, 150)),
           image(color="#E3F5E5"),
           children=[ui("Caption", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -8), size=(0, 40)),
                        text("REWARD", 28, GREY)),
                     ui("Value", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 12), size=(0, 80)),
                        text("<sprite=44> +0", 60, GREEN), id="reward")]),
        wide_button("start", "SEND A CAR", [
            ui("Cost", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 26), size=(0, 50)),
               text("<sprite=43> 0", 38, WHITE), id="cost"),
            ui("Free", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 26), size=(0, 50)),
               text("FREE", 40, "#FFE58A"), id="free", active=False)]),
    ]
    return popup("ExtraMissionPopup", "ExtraMissionPopup",
                 {"_button": ref("start"), "_photoImage": ref("photo"), "_clientNameText": ref("client"),
                  "_descriptionText": ref("description"), "_rewardText": ref("reward"),
                  "_costText": ref("cost"), "_freeTextGo": ref("free")},
                 "CardOffer", (920, 1180), "EXTRA MISSION", content)


def info_row(name, caption, value_id, value, y, id_=None, color=DARK):
    return ui(name, rect((0.5, 1), pivot=(0.5, 1), position=(0, y), size=(760, 90)),
              image(color="#E3E8F0"),
              children=[ui("Caption", rect((0, 0), (0.6, 1), position=(30, 0), size=(-30, 0)),
                           text(caption, 34, GREY, "Left")),
                        ui("Value", rect((0.6, 0), (1, 1), position=(-30, 0), size=(-30, 0)),
                           text(value, 44, color, "Right"), id=value_id)],
              **({"id": id_} if id_ else {}))


def profile_popup():
    counter = ui("Level", rect((0.5, 1), pivot=(0.5, 1), position=(0, -200), size=(760, 330)),
                 {"class": "PlayerExpCounter",
                  "fields": {"_slider": ref("expSlider"), "_levelText": ref("levelText"), "_expText": ref("expText")}},
                 children=[
                     ui("Badge", rect((0.5, 1), pivot=(0.5, 1), size=(210, 219)), image("HUD/LevelBadge"),
                        children=[ui("Value", rect(position=(0, 8), size=(170, 130)), text("1", 84, DARK),
                                     id="levelText")]),
                     slider("Exp", "HUD/WideTrack", "HUD/WideExpFill", None, "expFill", id="expSlider",
                            rect=rect((0.5, 0), pivot=(0.5, 0), position=(0, 20), size=(640, 56))),
                     ui("ExpText", rect((0.5, 0), pivot=(0.5, 0), position=(0, 20), size=(640, 56)),
                        text("0/100", 34, WHITE), id="expText"),
                 ])
    content = [
        counter,
        ui("NextLevel", rect((0.5, 1), pivot=(0.5, 1), position=(0, -560), size=(760, 200)),
           children=[info_row("NextLevel", "Next level", "nextLevelText", "2", 0),
                     info_row("Reward", "Its reward", "rewardText", "<sprite=43> 0", -104, id_="rewardGo")],
           id="nextLevel"),
        info_row("Collected", "Ready to claim", "available", "<sprite=43> 0", -790, color=GREEN),
        wide_button("claim", "CLAIM", y=70),
    ]
    return popup("ProfilePopup", "ProfilePopup",
                 {"_claimButton": ref("claim"), "_rewardText": ref("rewardText"),
                  "_availableRewardText": ref("available"), "_nextLevelText": ref("nextLevelText"),
                  "_rewardGo": ref("rewardGo"), "_nextPlayerLevelGo": ref("nextLevel"),
                  "_playerExpCounter": ref("expCounter"), "_moneyEarnAnimation": ref("burst")},
                 "CardProfile", (920, 1180), "PROFILE",
                 [dict(content[0], id="expCounter"), *content[1:]],
                 extra=[burst_canvas("Prefabs/MoneyEarnAnimation/GemsEarnAnimation")])


def travel_popup():
    content = [
        ui("NextCity", rect((0.5, 1), pivot=(0.5, 1), position=(0, -196), size=(700, 300)),
           image("HUD/NextCity"), id="nextImage"),
        ui("NextName", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -510), size=(-80, 64)),
           text("<color=#FF8E17>NEXT LOCATION: <color=#A4A4A4>", 40, DARK), id="nextName"),
        ui("Progress", rect((0.5, 1), pivot=(0.5, 1), position=(0, -600), size=(640, 120)),
           {"class": "PoliceStationsUpgradesCounter",
            "fields": {"_slider": ref("citySlider"), "_upgradesCounterText": ref("cityText")}},
           children=[ui("Caption", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 44)),
                        text("STATION UPGRADES", 30, GREY, "Left")),
                     slider("Bar", "HUD/WideTrack", "HUD/WideFill", None, "cityFill", id="citySlider",
                            rect=rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 56))),
                     ui("Value", rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 56)),
                        text("0/0", 34, WHITE), id="cityText")],
           id="counter"),
        ui("Description", rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -740), size=(-120, 150)),
           text("Bring every police station to its last level to open the road to the next city.",
                34, GREY, bold=False, WordWrap=True), id="description"),
        wide_button("travel", "TRAVEL", [
            ui("Cost", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 26), size=(0, 50)),
               text("<sprite=44> 0", 38, WHITE), id="cost"),
            ui("NotReady", rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 26), size=(0, 50)),
               text("stations not done yet", 30, WHITE, bold=False), id="notReady")], y=70),
    ]
    return popup("TravelPopup", "TravelPopup",
                 {"_travelButton": ref("travel"), "_policeStationsUpgradesCounter": ref("counter"),
                  "_costText": ref("cost"), "_descriptionText": ref("description"),
                  "_nextLocNameText": ref("nextName"), "_buttonTravelText": ref("notReady"),
                  "_nextLocImage": ref("nextImage")},
                 "CardTravel", (920, 1260), "TRAVEL", content)


def main():
    global ROOT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=ASSETS,
                        help="content folder to write into (default: the repository's assets/)")
    ROOT = os.path.join(parser.parse_args().out, 'Resources', 'Prefabs')
    write("UI/HUD", hud())
    write("UI/ResourcesCanvas", resources_canvas())
    write("Popups/CriminalsPopup/CriminalsPopup", criminals_popup())
    write("Popups/CriminalsPopup/CriminalItem", criminal_item())
    write("Popups/GlobalUpgradesPopup/GlobalUpgradesPopup", upgrades_popup())
    write("Popups/GlobalUpgradesPopup/GlobalUpgradeItem", upgrade_item())
    write("Popups/ExtraMissionPopup", extra_mission_popup())
    write("Popups/ProfilePopup", profile_popup())
    write("Popups/TravelPopup", travel_popup())


if __name__ == "__main__":
    main()
