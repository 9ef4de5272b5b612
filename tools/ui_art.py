"""Draws the popups' and world popups' art: cards, buttons, stars, icons.

Writes each SVG under assets/Resources/Sprites/UI/ together with the sprite asset that gives
its drawn size. Standard library only: python3 tools/ui_art.py (--out DIR writes into DIR
instead of assets/)
"""
import argparse, json, os

_parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
_parser.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets'),
                     help="content folder to write into (default: the repository's assets/)")
ROOT = os.path.join(_parser.parse_args().out, 'Resources', 'Sprites', 'UI')
os.makedirs(ROOT, exist_ok=True)
OUT='#1F2329'

def save(name, w, h, body):
    svg=f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}</svg>\n'
    open(f'{ROOT}/{name}.svg','w').write(svg)
    open(f'{ROOT}/{name}.json','w').write(json.dumps({"class":"Sprite","fields":{"File":f"Resources/Sprites/UI/{name}.svg","Size":[w,h]}})+"\n")

def rrect(x,y,w,h,r,fill,stroke=None,sw=0,extra=''):
    s=f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ''
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"{s}{extra}/>\n'

def card(name,w,h,header=0,headerColor='#2F5FD0'):
    b=rrect(6,16,w-12,h-22,36,'#000000',extra=' fill-opacity="0.22"')
    b+=rrect(6,6,w-12,h-22,36,'#FFFFFF',OUT,5)
    if header:
        # a band across the top, its upper corners following the card's
        b+=f'  <path d="M{6+2.5} {6+36} a{33.5} {33.5} 0 0 1 {33.5} {-33.5} h{w-12-5-67} a{33.5} {33.5} 0 0 1 {33.5} {33.5} v{header-36} h{-(w-12-5)} Z" fill="{headerColor}"/>\n'
        b+=f'  <rect x="{8.5}" y="{6+header-8}" width="{w-17}" height="8" fill="#000000" fill-opacity="0.15"/>\n'
    b+=rrect(24,h-40,w-48,10,5,'#000000',extra=' fill-opacity="0.05"')
    save(name,w,h,b)

def button(name,w,h,top,edge,light):
    b=rrect(4,14,w-8,h-18,40,edge,OUT,4)
    b+=rrect(4,4,w-8,h-22,40,top,OUT,4)
    b+=rrect(28,14,w-56,(h-22)*0.28,18,light,extra=' fill-opacity="0.55"')
    save(name,w,h,b)

card('PopupCardTall',920,1180,header=190)
card('StationCard',660,640,header=110)
card('UnlockCard',580,360,header=0)
card('BoosterCard',620,580,header=110,headerColor='#7B4FD6')
button('ButtonGreen',560,160,'#3DBB4A','#23812F','#9BE3A2')
button('ButtonGrey',560,160,'#9AA0A8','#6C727A','#D2D6DB')
button('ButtonGreenSmall',440,130,'#3DBB4A','#23812F','#9BE3A2')
button('ButtonGreySmall',440,130,'#9AA0A8','#6C727A','#D2D6DB')

save('CloseButton',100,100,
  '  <circle cx="50" cy="54" r="44" fill="#A62E33" stroke="'+OUT+'" stroke-width="4"/>\n'
  '  <circle cx="50" cy="48" r="44" fill="#E5484D" stroke="'+OUT+'" stroke-width="4"/>\n'
  '  <path d="M33 31 L67 65 M67 31 L33 65" stroke="#FFFFFF" stroke-width="11" stroke-linecap="round"/>\n')

def star(cx,cy,R,r):
    import math
    pts=[]
    for i in range(10):
        a=-math.pi/2+i*math.pi/5
        rad=R if i%2==0 else r
        pts.append(f'{cx+rad*math.cos(a):.1f},{cy+rad*math.sin(a):.1f}')
    return ' '.join(pts)
save('Star',80,80,f'  <polygon points="{star(40,43,36,16)}" fill="#FFC93C" stroke="#9A6A00" stroke-width="4" stroke-linejoin="round"/>\n'
  f'  <polygon points="{star(40,40,22,10)}" fill="#FFE58A" fill-opacity="0.7"/>\n')
save('StarSlot',80,80,f'  <polygon points="{star(40,43,36,16)}" fill="#DDE1E6" stroke="#A9AFB7" stroke-width="4" stroke-linejoin="round"/>\n')

save('Lock',120,120,
  '  <path d="M36 54 V40 a24 24 0 0 1 48 0 V54" fill="none" stroke="'+OUT+'" stroke-width="16" stroke-linecap="round"/>\n'
  '  <path d="M36 54 V40 a24 24 0 0 1 48 0 V54" fill="none" stroke="#B8BEC6" stroke-width="9" stroke-linecap="round"/>\n'
  + rrect(18,50,84,62,14,'#FFC93C',OUT,5) +
  '  <circle cx="60" cy="76" r="9" fill="'+OUT+'"/>\n  <rect x="56" y="78" width="8" height="20" rx="3" fill="'+OUT+'"/>\n')

save('Clock',80,80,
  '  <circle cx="40" cy="42" r="33" fill="#FFFFFF" stroke="'+OUT+'" stroke-width="5"/>\n'
  '  <path d="M40 22 V42 L54 50" fill="none" stroke="'+OUT+'" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>\n')

save('LevelPill',210,76, rrect(4,10,202,62,31,'#C86A08',OUT,4)+rrect(4,4,202,62,31,'#FF8E17',OUT,4))
save('BarTrack',480,36, rrect(3,3,474,30,15,'#E3E6EA',OUT,3))
save('BarFill',480,36, rrect(3,3,474,30,15,'#FFB020',OUT,3)+rrect(14,8,452,8,4,'#FFE08A',extra=' fill-opacity="0.8"'))
save('BonusPill',380,110, rrect(4,12,372,94,47,'#23812F',OUT,4)+rrect(4,4,372,94,47,'#3DBB4A',OUT,4))
save('StatusPill',480,150, rrect(4,10,472,136,40,'#000000',extra=' fill-opacity="0.25"')+rrect(4,4,472,136,40,'#2B2F36',OUT,4)+rrect(24,16,432,30,15,'#FFFFFF',extra=' fill-opacity="0.08"'))
save('Sparkle',64,64,f'  <polygon points="{star(32,32,30,8)}" fill="#FFF3B0" stroke="#F2B705" stroke-width="2" stroke-linejoin="round"/>\n')

save('IconHalo',400,400,
  '  <circle cx="200" cy="200" r="190" fill="#FFF3B0" fill-opacity="0.55"/>\n'
  '  <circle cx="200" cy="200" r="140" fill="#FFE58A" fill-opacity="0.65"/>\n'
  + ''.join(f'  <path d="M200 200 L{200+190*__import__("math").cos(a*__import__("math").pi/6 - 0.13):.1f} {200+190*__import__("math").sin(a*__import__("math").pi/6 - 0.13):.1f} A190 190 0 0 1 {200+190*__import__("math").cos(a*__import__("math").pi/6 + 0.13):.1f} {200+190*__import__("math").sin(a*__import__("math").pi/6 + 0.13):.1f} Z" fill="#FFFFFF" fill-opacity="0.35"/>\n' for a in range(12)))

save('StationIcon',256,256,
  '  <ellipse cx="128" cy="232" rx="112" ry="14" fill="#000000" fill-opacity="0.18"/>\n'
  + rrect(28,86,200,142,10,'#F7F7F7',OUT,6)
  + rrect(28,86,200,34,10,'#2F5FD0',OUT,6)
  + rrect(20,74,216,20,8,'#DDE3EA',OUT,5)
  + rrect(98,48,60,30,8,'#2B2F36',OUT,4)
  + rrect(102,52,24,22,5,'#E5484D') + rrect(130,52,24,22,5,'#38B6FF')
  + rrect(106,160,44,68,6,'#2F5FD0',OUT,5)
  + rrect(46,140,40,34,6,'#B8D8E8',OUT,4) + rrect(170,140,40,34,6,'#B8D8E8',OUT,4)
  + '  <path d="M128 126 l6 12 h13 l-10 8 l4 13 l-13 -8 l-13 8 l4 -13 l-10 -8 h13 Z" fill="#FFC93C" stroke="'+OUT+'" stroke-width="3" stroke-linejoin="round"/>\n')

save('CarIcon',192,128,
  '  <ellipse cx="96" cy="112" rx="84" ry="10" fill="#000000" fill-opacity="0.18"/>\n'
  '  <path d="M14 84 V66 q0 -10 10 -12 l26 -4 l22 -22 q6 -6 16 -6 h34 q10 0 16 8 l16 20 l16 4 q10 2 10 12 V84 Z" fill="#F7F7F7" stroke="'+OUT+'" stroke-width="5" stroke-linejoin="round"/>\n'
  '  <path d="M58 52 l18 -18 q4 -4 10 -4 h12 v22 Z" fill="#B8D8E8" stroke="'+OUT+'" stroke-width="4" stroke-linejoin="round"/>\n'
  '  <path d="M106 52 v-22 h16 q6 0 10 6 l12 16 Z" fill="#B8D8E8" stroke="'+OUT+'" stroke-width="4" stroke-linejoin="round"/>\n'
  '  <rect x="16" y="64" width="160" height="12" fill="#2F5FD0"/>\n'
  + rrect(80,10,38,14,5,'#2B2F36',OUT,3) + rrect(83,13,15,8,3,'#E5484D') + rrect(100,13,15,8,3,'#38B6FF') +
  '  <circle cx="50" cy="88" r="17" fill="#2B2F36" stroke="'+OUT+'" stroke-width="4"/>\n  <circle cx="50" cy="88" r="7" fill="#CFD3D8"/>\n'
  '  <circle cx="144" cy="88" r="17" fill="#2B2F36" stroke="'+OUT+'" stroke-width="4"/>\n  <circle cx="144" cy="88" r="7" fill="#CFD3D8"/>\n')
