"""Draws the HUD's and the content popups' art: the resource pills, the bottom buttons and
their icons, the cards and list rows, and an icon for every station type, car and upgrade kind.

Writes each SVG under assets/Resources/Sprites/ (HUD/, Stations/, Cars/, Upgrades/) with the
sprite asset that gives its drawn size. Standard library only: python3 tools/hud_art.py
(--out DIR writes into DIR instead of assets/).
"""
import argparse, json, os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')
# Where the sprites go; main() may point it elsewhere.
BASE = os.path.join(ASSETS, 'Resources', 'Sprites')
OUT = '#1F2329'


def save(folder, name, w, h, body):
    os.makedirs(os.path.join(BASE, folder), exist_ok=True)
    svg = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}</svg>\n'
    open(os.path.join(BASE, folder, name + '.svg'), 'w').write(svg)
    open(os.path.join(BASE, folder, name + '.json'), 'w').write(json.dumps(
        {"class": "Sprite", "fields": {"File": f"Resources/Sprites/{folder}/{name}.svg", "Size": [w, h]}}) + "\n")


def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=''):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ''
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"{s}{extra}/>\n'


def darker(color, by=0.72):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    return '#%02X%02X%02X' % (int(r * by), int(g * by), int(b * by))


def lighter(color, by=0.45):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    return '#%02X%02X%02X' % (int(r + (255 - r) * by), int(g + (255 - g) * by), int(b + (255 - b) * by))


# ---- shapes: pills, tiles, cards, rows -------------------------------------------------------

def pill(name, w, h):
    """A dark translucent pill of the resource bar, with room for an icon disc at its left."""
    b = rrect(3, 7, w - 6, h - 8, (h - 8) / 2, '#000000', extra=' fill-opacity="0.25"')
    b += rrect(3, 3, w - 6, h - 10, (h - 10) / 2, '#22306A', '#0F1736', 4, ' fill-opacity="0.92"')
    b += rrect(h * 0.55, 10, w - h * 0.55 - 14, (h - 10) * 0.32, (h - 10) * 0.16, '#FFFFFF', extra=' fill-opacity="0.12"')
    save('HUD', name, w, h, b)


def tile(name, w, h, top):
    """A bottom button: a rounded square with a darker edge below so it looks pressable."""
    b = rrect(4, 16, w - 8, h - 20, 34, darker(top), OUT, 4)
    b += rrect(4, 4, w - 8, h - 24, 34, top, OUT, 4)
    b += rrect(22, 14, w - 44, (h - 24) * 0.26, 16, lighter(top, 0.6), extra=' fill-opacity="0.5"')
    save('HUD', name, w, h, b)


def card(name, w, h, header, color):
    b = rrect(6, 16, w - 12, h - 22, 36, '#000000', extra=' fill-opacity="0.22"')
    b += rrect(6, 6, w - 12, h - 22, 36, '#F4F6FA', OUT, 5)
    b += (f'  <path d="M8.5 42 a33.5 33.5 0 0 1 33.5 -33.5 h{w - 12 - 5 - 67} a33.5 33.5 0 0 1 33.5 33.5 '
          f'v{header - 36} h{-(w - 12 - 5)} Z" fill="{color}"/>\n')
    b += f'  <rect x="8.5" y="{6 + header - 8}" width="{w - 17}" height="8" fill="#000000" fill-opacity="0.15"/>\n'
    save('HUD', name, w, h, b)


def row(name, w, h):
    b = rrect(3, 9, w - 6, h - 12, 28, '#C9CFD8')
    b += rrect(3, 3, w - 6, h - 12, 28, '#FFFFFF', '#D5DAE2', 3)
    save('HUD', name, w, h, b)


def frame(name, size, color):
    """The rounded frame a photo or icon sits in."""
    b = rrect(4, 4, size - 8, size - 8, 26, lighter(color, 0.75), color, 6)
    save('HUD', name, size, size, b)


# ---- icons (160 x 160): a disc with a dark outline and a white or coloured symbol -------------

def disc(color, r=70):
    return (f'  <circle cx="80" cy="86" r="{r}" fill="{darker(color)}" stroke="{OUT}" stroke-width="5"/>\n'
            f'  <circle cx="80" cy="78" r="{r}" fill="{color}" stroke="{OUT}" stroke-width="5"/>\n'
            f'  <ellipse cx="80" cy="44" rx="{r * 0.62}" ry="{r * 0.22}" fill="#FFFFFF" fill-opacity="0.25"/>\n')


def icon(folder, name, color, symbol):
    save(folder, name, 160, 160, disc(color) + symbol)


W = '#FFFFFF'
S = f'stroke="{OUT}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"'

HUD_ICONS = {
    # handcuffs: two cuffs and a chain
    'IconCriminals': ('#E5484D',
        f'  <circle cx="54" cy="92" r="22" fill="none" stroke="{OUT}" stroke-width="17"/>\n'
        f'  <circle cx="54" cy="92" r="22" fill="none" stroke="#E8EBF0" stroke-width="9"/>\n'
        f'  <circle cx="106" cy="92" r="22" fill="none" stroke="{OUT}" stroke-width="17"/>\n'
        f'  <circle cx="106" cy="92" r="22" fill="none" stroke="#E8EBF0" stroke-width="9"/>\n'
        f'  <path d="M66 62 Q80 44 94 62" fill="none" stroke="{OUT}" stroke-width="14" stroke-linecap="round"/>\n'
        f'  <path d="M66 62 Q80 44 94 62" fill="none" stroke="#B8BEC8" stroke-width="6" stroke-linecap="round"/>\n'),
    # a fat arrow up
    'IconUpgrades': ('#3DBB4A',
        f'  <path d="M80 30 L124 78 H98 V122 H62 V78 H36 Z" fill="{W}" {S}/>\n'),
    # a plane
    'IconTravel': ('#38B6FF',
        f'  <path d="M80 26 C88 26 90 36 90 46 V66 L132 90 V102 L90 90 V112 L104 124 V132 L80 126 L56 132 V124 L70 112 V90 L28 102 V90 L70 66 V46 C70 36 72 26 80 26 Z" fill="{W}" {S}/>\n'),
    # a police badge: a star on a shield
    'IconProfile': ('#2F5FD0',
        f'  <path d="M80 26 L124 42 V80 C124 104 104 122 80 132 C56 122 36 104 36 80 V42 Z" fill="#FFC93C" {S}/>\n'
        f'  <polygon points="80,52 87,70 106,70 91,82 97,101 80,89 63,101 69,82 54,70 73,70" fill="{W}" {S}/>\n'),
    # a lightning bolt
    'IconSpeed': ('#FF8E17',
        f'  <path d="M92 24 L46 88 H76 L66 134 L116 66 H86 Z" fill="#FFE58A" {S}/>\n'),
    # a speaker, with sound waves or a cross
    'IconSound': ('#7B4FD6',
        f'  <path d="M38 64 H56 L82 40 V118 L56 94 H38 Z" fill="{W}" {S}/>\n'
        f'  <path d="M96 60 Q108 79 96 98 M108 48 Q128 79 108 110" fill="none" stroke="{W}" stroke-width="9" stroke-linecap="round"/>\n'),
    'IconMuted': ('#9AA0A8',
        f'  <path d="M38 64 H56 L82 40 V118 L56 94 H38 Z" fill="{W}" {S}/>\n'
        f'  <path d="M98 62 L126 96 M126 62 L98 96" stroke="{W}" stroke-width="11" stroke-linecap="round"/>\n'),
}

# Station types: a station front with the type's sign colour and emblem.
STATION_COLORS = {'Classic': '#2F5FD0', 'Motorcycle': '#FF8E17', 'Jeep': '#3DBB4A', 'Swat': '#22306A'}


def station_icon(kind, color):
    b = disc(lighter(color, 0.55))
    b += f'  <rect x="34" y="62" width="92" height="62" rx="6" fill="#F7F7F7" {S}/>\n'
    b += f'  <rect x="28" y="50" width="104" height="20" rx="5" fill="{color}" {S}/>\n'
    b += f'  <rect x="66" y="92" width="28" height="32" rx="3" fill="#4A5A70" {S}/>\n'
    b += f'  <rect x="42" y="80" width="18" height="16" rx="3" fill="#8FD3F4" stroke="{OUT}" stroke-width="4"/>\n'
    b += f'  <rect x="100" y="80" width="18" height="16" rx="3" fill="#8FD3F4" stroke="{OUT}" stroke-width="4"/>\n'
    b += f'  <rect x="62" y="34" width="16" height="14" rx="3" fill="#E53935" {S}/>\n'
    b += f'  <rect x="82" y="34" width="16" height="14" rx="3" fill="#1E88E5" {S}/>\n'
    save('Stations', kind, 160, 160, b)


def car_icon(kind, color):
    b = disc(lighter(color, 0.55))
    if kind == 'Motorcycle':
        b += f'  <circle cx="48" cy="104" r="18" fill="#2B2F36" {S}/>\n  <circle cx="112" cy="104" r="18" fill="#2B2F36" {S}/>\n'
        b += f'  <path d="M48 104 L70 76 H100 L112 104" fill="none" stroke="{OUT}" stroke-width="8" stroke-linecap="round"/>\n'
        b += f'  <path d="M62 80 H104 L96 66 H72 Z" fill="{color}" {S}/>\n'
        b += f'  <rect x="76" y="52" width="10" height="12" rx="2" fill="#E53935"/>\n'
    else:
        length = {'Classic': 104, 'Jeep': 100, 'Swat': 116}[kind]
        height = {'Classic': 30, 'Jeep': 38, 'Swat': 44}[kind]
        x0 = 80 - length / 2
        body = '#F7F7F7' if kind != 'Swat' else color
        b += f'  <rect x="{x0}" y="{98 - height}" width="{length}" height="{height}" rx="10" fill="{body}" {S}/>\n'
        cab_w = length * (0.5 if kind == 'Classic' else 0.62)
        b += f'  <rect x="{80 - cab_w / 2}" y="{98 - height - 22}" width="{cab_w}" height="26" rx="8" fill="{color if kind != "Swat" else darker(color, 0.8)}" {S}/>\n'
        b += f'  <rect x="{80 - cab_w / 2 + 8}" y="{98 - height - 16}" width="{cab_w - 16}" height="12" rx="4" fill="#8FD3F4"/>\n'
        b += f'  <rect x="66" y="{98 - height - 32}" width="13" height="10" rx="2" fill="#E53935" {S}/>\n'
        b += f'  <rect x="81" y="{98 - height - 32}" width="13" height="10" rx="2" fill="#1E88E5" {S}/>\n'
        b += f'  <circle cx="{x0 + 24}" cy="100" r="13" fill="#2B2F36" {S}/>\n  <circle cx="{x0 + length - 24}" cy="100" r="13" fill="#2B2F36" {S}/>\n'
        if kind != 'Swat':
            b += f'  <rect x="{x0 + 6}" y="{98 - height + 10}" width="{length - 12}" height="8" fill="{color}"/>\n'
    save('Cars', kind, 160, 160, b)


COIN = f'fill="#FFC93C" {S}'
UPGRADE_ICONS = {
    'CarsSpeed': ('#38B6FF',
        f'  <path d="M36 106 A48 48 0 1 1 124 106" fill="none" stroke="{OUT}" stroke-width="16" stroke-linecap="round"/>\n'
        f'  <path d="M36 106 A48 48 0 1 1 124 106" fill="none" stroke="{W}" stroke-width="8" stroke-linecap="round"/>\n'
        f'  <path d="M80 96 L112 62" stroke="{OUT}" stroke-width="12" stroke-linecap="round"/>\n'
        f'  <path d="M80 96 L112 62" stroke="#E53935" stroke-width="6" stroke-linecap="round"/>\n'
        f'  <circle cx="80" cy="96" r="10" fill="{W}" {S}/>\n'),
    'MissionExecution': ('#7B4FD6',
        f'  <circle cx="80" cy="88" r="40" fill="{W}" {S}/>\n  <rect x="70" y="32" width="20" height="14" rx="3" fill="{W}" {S}/>\n'
        f'  <path d="M80 88 V62 M80 88 L98 98" stroke="{OUT}" stroke-width="7" stroke-linecap="round"/>\n'),
    'StationIncome': ('#3DBB4A',
        f'  <ellipse cx="72" cy="108" rx="32" ry="12" {COIN}/>\n  <ellipse cx="72" cy="94" rx="32" ry="12" {COIN}/>\n'
        f'  <ellipse cx="72" cy="80" rx="32" ry="12" {COIN}/>\n'
        f'  <path d="M118 30 L138 56 H126 V76 H110 V56 H98 Z" fill="{W}" {S}/>\n'),
    'SuccessChance': ('#E5484D',
        f'  <circle cx="80" cy="80" r="44" fill="{W}" {S}/>\n  <circle cx="80" cy="80" r="28" fill="#E5484D" {S}/>\n'
        f'  <circle cx="80" cy="80" r="12" fill="{W}" {S}/>\n'),
    'TipsChance': ('#FF8E17',
        f'  <circle cx="76" cy="84" r="38" {COIN}/>\n  <circle cx="76" cy="84" r="26" fill="none" stroke="#C88A00" stroke-width="5"/>\n'
        f'  <path d="M118 34 V62 M104 48 H132" stroke="{W}" stroke-width="9" stroke-linecap="round"/>\n'),
    'GemsChance': ('#2F5FD0',
        f'  <path d="M50 64 L66 44 H98 L114 64 L80 118 Z" fill="#5DE0E6" {S}/>\n  <path d="M50 64 H114 M66 44 L80 64 L98 44 M80 64 V118" fill="none" stroke="{OUT}" stroke-width="3"/>\n'
        f'  <path d="M122 30 V56 M109 43 H135" stroke="{W}" stroke-width="9" stroke-linecap="round"/>\n'),
    'GlobalIncome': ('#2BA59A',
        f'  <path d="M34 66 L80 38 L126 66 Z" fill="{W}" {S}/>\n  <rect x="40" y="66" width="80" height="10" fill="{W}" {S}/>\n'
        f'  <rect x="46" y="78" width="12" height="34" fill="{W}" {S}/>\n  <rect x="74" y="78" width="12" height="34" fill="{W}" {S}/>\n'
        f'  <rect x="102" y="78" width="12" height="34" fill="{W}" {S}/>\n  <rect x="36" y="112" width="88" height="12" rx="3" fill="{W}" {S}/>\n'),
    'BoosterHouse': ('#FF8E17',
        f'  <path d="M36 76 L80 40 L124 76 V124 H36 Z" fill="#F6D8A8" {S}/>\n  <path d="M28 80 L80 36 L132 80" fill="none" stroke="#C0504A" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>\n'
        f'  <polygon points="80,68 86,84 103,84 89,94 94,110 80,100 66,110 71,94 57,84 74,84" fill="#FFC93C" {S}/>\n'),
}


def button(name, w, h, top):
    b = rrect(4, 14, w - 8, h - 18, min(40, h / 3), darker(top, 0.62), OUT, 4)
    b += rrect(4, 4, w - 8, h - 22, min(40, h / 3), top, OUT, 4)
    b += rrect(24, 13, w - 48, (h - 22) * 0.28, 14, lighter(top, 0.6), extra=' fill-opacity="0.55"')
    save('HUD', name, w, h, b)


def skyline():
    b = rrect(0, 0, 700, 300, 28, '#8FD3F4')
    b += '  <circle cx="560" cy="80" r="44" fill="#FFE58A"/>\n'
    x = 20
    for i, (w, h, c) in enumerate([(80, 150, '#B8D8E8'), (60, 210, '#F6D8A8'), (100, 120, '#F2B8A0'),
                                   (70, 180, '#E8E0C8'), (90, 240, '#C8E0B0'), (80, 140, '#B8D8E8'),
                                   (60, 190, '#F2B8A0'), (100, 160, '#F6D8A8')]):
        b += f'  <rect x="{x}" y="{300 - 40 - h}" width="{w}" height="{h}" fill="{c}" stroke="{OUT}" stroke-width="4"/>\n'
        for wy in range(300 - 40 - h + 20, 300 - 60, 40):
            b += f'  <rect x="{x + 14}" y="{wy}" width="{w - 28}" height="16" rx="3" fill="#4A5A70" fill-opacity="0.7"/>\n'
        x += w + 4
    b += rrect(0, 256, 700, 44, 0, '#7CC36B')
    b += rrect(0, 268, 700, 14, 0, '#59606B')
    save('HUD', 'NextCity', 700, 300, b)


def marker():
    b = (f'  <circle cx="32" cy="34" r="26" fill="#A62E33" stroke="{OUT}" stroke-width="4"/>\n'
         f'  <circle cx="32" cy="30" r="26" fill="#E5484D" stroke="{OUT}" stroke-width="4"/>\n'
         f'  <rect x="28" y="14" width="8" height="22" rx="4" fill="{W}"/>\n  <circle cx="32" cy="44" r="5" fill="{W}"/>\n')
    save('HUD', 'RedMarker', 64, 64, b)


def level_badge():
    b = (f'  <circle cx="70" cy="76" r="62" fill="#1B3C8F" stroke="{OUT}" stroke-width="5"/>\n'
         f'  <circle cx="70" cy="70" r="62" fill="#2F5FD0" stroke="{OUT}" stroke-width="5"/>\n'
         f'  <circle cx="70" cy="70" r="48" fill="#FFC93C" stroke="{OUT}" stroke-width="4"/>\n'
         f'  <circle cx="70" cy="70" r="38" fill="#FFE58A"/>\n')
    save('HUD', 'LevelBadge', 140, 146, b)


def bar(name, w, h, color, track=False):
    if track:
        b = rrect(2, 2, w - 4, h - 4, (h - 4) / 2, '#1F2329', extra=' fill-opacity="0.55"')
    else:
        b = rrect(2, 2, w - 4, h - 4, (h - 4) / 2, color)
        b += rrect(10, 5, w - 20, (h - 4) * 0.3, (h - 4) * 0.15, '#FFFFFF', extra=' fill-opacity="0.35"')
    save('HUD', name, w, h, b)


def locked_overlay():
    b = (f'  <circle cx="60" cy="60" r="52" fill="#2B2F36" stroke="{OUT}" stroke-width="4"/>\n'
         f'  <path d="M40 56 V44 a20 20 0 0 1 40 0 V56" fill="none" stroke="#E8EBF0" stroke-width="10"/>\n'
         f'  <rect x="32" y="54" width="56" height="40" rx="8" fill="#FFC93C" {S}/>\n'
         f'  <circle cx="60" cy="72" r="6" fill="{OUT}"/>\n')
    save('HUD', 'LockBadge', 120, 120, b)


def stamp():
    b = (f'  <rect x="6" y="6" width="248" height="78" rx="14" fill="#FFFFFF" fill-opacity="0.85" stroke="#3DBB4A" stroke-width="7"/>\n'
         f'  <rect x="16" y="16" width="228" height="58" rx="8" fill="none" stroke="#3DBB4A" stroke-width="3"/>\n')
    save('HUD', 'ArrestedStamp', 260, 90, b)


def main():
    global BASE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=ASSETS,
                        help="content folder to write into (default: the repository's assets/)")
    BASE = os.path.join(parser.parse_args().out, 'Resources', 'Sprites')
    pill('PillMoney', 430, 104)
    pill('PillSmall', 280, 104)
    for name, color in [('TileBlue', '#2F5FD0'), ('TileOrange', '#FF8E17'), ('TileGrey', '#9AA0A8')]:
        tile(name, 196, 176, color)
    tile('RoundSmall', 120, 116, '#22306A')
    card('CardList', 980, 1480, 170, '#2F5FD0')
    card('CardUpgrades', 980, 1480, 170, '#3DBB4A')
    card('CardOffer', 920, 1180, 170, '#7B4FD6')
    card('CardProfile', 920, 1180, 170, '#2F5FD0')
    card('CardTravel', 920, 1260, 170, '#FF8E17')
    row('ListRow', 880, 240)
    frame('PhotoFrame', 184, '#2F5FD0')
    frame('IconFrame', 164, '#3DBB4A')
    marker()
    level_badge()
    bar('ExpTrack', 300, 40, None, track=True)
    bar('ExpFill', 300, 40, '#FFC93C')
    locked_overlay()
    stamp()
    skyline()
    button('ButtonGreenRow', 280, 124, '#3DBB4A')
    button('ButtonGreyRow', 280, 124, '#9AA0A8')
    button('ButtonGreenWide', 600, 160, '#3DBB4A')
    button('ButtonGreyWide', 600, 160, '#9AA0A8')
    bar('CityTrack', 320, 44, None, track=True)
    bar('CityFill', 320, 44, '#3DBB4A')
    bar('WideTrack', 640, 56, None, track=True)
    bar('WideFill', 640, 56, '#3DBB4A')
    bar('WideExpFill', 640, 56, '#FFC93C')
    pill('PillTimer', 200, 72)
    for name, (color, symbol) in HUD_ICONS.items():
        icon('HUD', name, color, symbol)
    for kind, color in STATION_COLORS.items():
        station_icon(kind, color)
        car_icon(kind, color)
    for name, (color, symbol) in UPGRADE_ICONS.items():
        icon('Upgrades', name, color, symbol)


if __name__ == '__main__':
    main()
