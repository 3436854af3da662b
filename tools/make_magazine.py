#!/usr/bin/env python3
"""Writes the three chapter magazines: spread, detail and area pictures (SVG), the page-area metadata
files (from the AREAS table below) and the scenes Cap1Revista..Cap3Revista. Run from the tree's top:
    python3 tools/make_magazine.py
Every file it writes is committed; re-running it rewrites them the same way."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
RES = os.path.join(ROOT, "resources")
W, H = 1500, 940            # a spread, 15 x 9.4 world units at 100 pixels a unit
DW, DH = 800, 600           # a detail or area picture

# ---------------------------------------------------------------- motifs (drawn in a box -50..50)

def person(shirt, hair, skin="#F6C9A0", tall=1.0, skirt=False, bow=None, grey=False):
    h = hair if not grey else "#C8C8C8"
    legs = '<rect x="-14" y="18" width="10" height="30" rx="4" fill="#3D5A80"/><rect x="4" y="18" width="10" height="30" rx="4" fill="#3D5A80"/>'
    body = (f'<path d="M-22 -10 Q0 -18 22 -10 L28 28 L-28 28 Z" fill="{shirt}"/>' if skirt else
            f'<rect x="-20" y="-12" width="40" height="36" rx="10" fill="{shirt}"/>')
    s = (f'<g transform="scale({tall})">{legs}{body}'
         f'<rect x="-32" y="-8" width="12" height="30" rx="6" fill="{shirt}" transform="rotate(15 -26 -8)"/>'
         f'<rect x="20" y="-8" width="12" height="30" rx="6" fill="{shirt}" transform="rotate(-15 26 -8)"/>'
         f'<circle cx="0" cy="-30" r="17" fill="{skin}"/>'
         f'<path d="M-18 -32 Q-18 -52 0 -50 Q18 -52 18 -32 Q10 -42 -18 -32 Z" fill="{h}"/>'
         f'<circle cx="-6" cy="-30" r="2.4" fill="#2B2D42"/><circle cx="6" cy="-30" r="2.4" fill="#2B2D42"/>'
         f'<path d="M-7 -22 Q0 -16 7 -22" stroke="#C0392B" stroke-width="2.4" fill="none" stroke-linecap="round"/>'
         f'<circle cx="-11" cy="-24" r="3" fill="#F4A3A3" opacity="0.7"/><circle cx="11" cy="-24" r="3" fill="#F4A3A3" opacity="0.7"/>')
    if bow:
        s += f'<path d="M8 -48 L20 -54 L20 -42 Z M8 -48 L-4 -54 L-4 -42 Z" fill="{bow}"/>'
    if grey:
        s += '<circle cx="-6" cy="-30" r="5" fill="none" stroke="#555" stroke-width="1.5"/><circle cx="6" cy="-30" r="5" fill="none" stroke="#555" stroke-width="1.5"/>'
    return s + '</g>'

def house():
    return ('<rect x="-34" y="-6" width="68" height="52" fill="#F4D35E"/>'
            '<path d="M-44 -4 L0 -46 L44 -4 Z" fill="#E4572E"/>'
            '<rect x="-8" y="16" width="18" height="30" rx="3" fill="#8D5524"/>'
            '<rect x="-28" y="4" width="14" height="14" fill="#A8DADC" stroke="#FFF" stroke-width="2"/>'
            '<rect x="16" y="4" width="14" height="14" fill="#A8DADC" stroke="#FFF" stroke-width="2"/>'
            '<rect x="20" y="-38" width="9" height="18" fill="#6D4C41"/>')

def dog():
    return ('<ellipse cx="0" cy="12" rx="30" ry="18" fill="#C68642"/>'
            '<rect x="-24" y="20" width="8" height="22" rx="3" fill="#C68642"/><rect x="14" y="20" width="8" height="22" rx="3" fill="#C68642"/>'
            '<circle cx="-28" cy="-10" r="17" fill="#C68642"/><ellipse cx="-40" cy="-12" rx="6" ry="13" fill="#8D5524"/>'
            '<circle cx="-32" cy="-13" r="2.5" fill="#222"/><circle cx="-44" cy="-4" r="3.5" fill="#222"/>'
            '<path d="M28 6 Q44 -8 40 -20" stroke="#C68642" stroke-width="6" fill="none" stroke-linecap="round"/>')

def cat():
    return ('<ellipse cx="0" cy="18" rx="22" ry="24" fill="#9E9E9E"/>'
            '<circle cx="0" cy="-16" r="18" fill="#9E9E9E"/><path d="M-16 -26 L-12 -44 L-2 -32 Z M16 -26 L12 -44 L2 -32 Z" fill="#9E9E9E"/>'
            '<circle cx="-7" cy="-18" r="3" fill="#7CB518"/><circle cx="7" cy="-18" r="3" fill="#7CB518"/>'
            '<path d="M-3 -10 L3 -10 L0 -7 Z" fill="#F48FB1"/>'
            '<path d="M20 30 Q44 24 36 2" stroke="#9E9E9E" stroke-width="6" fill="none" stroke-linecap="round"/>')

def heart(c="#E63946"):
    return f'<path d="M0 40 C-60 0 -40 -46 0 -20 C40 -46 60 0 0 40 Z" fill="{c}"/>'

def sun():
    rays = "".join(f'<rect x="-4" y="-48" width="8" height="16" rx="4" fill="#FFB703" transform="rotate({a})"/>' for a in range(0, 360, 45))
    return rays + '<circle r="26" fill="#FFD60A"/><circle cx="-8" cy="-4" r="3" fill="#6D4C41"/><circle cx="8" cy="-4" r="3" fill="#6D4C41"/><path d="M-9 8 Q0 16 9 8" stroke="#6D4C41" stroke-width="3" fill="none"/>'

def flower(c="#FF6B9A"):
    petals = "".join(f'<ellipse cx="0" cy="-22" rx="10" ry="16" fill="{c}" transform="rotate({a} 0 -2)"/>' for a in range(0, 360, 60))
    return '<rect x="-3" y="0" width="6" height="48" fill="#2D6A4F"/><ellipse cx="12" cy="28" rx="12" ry="5" fill="#40916C"/>' + f'<g transform="translate(0 -6)">{petals}<circle cx="0" cy="-2" r="10" fill="#FFD60A"/></g>'

def cake():
    return ('<rect x="-36" y="0" width="72" height="36" rx="6" fill="#F8BBD0"/><rect x="-36" y="-2" width="72" height="10" fill="#FFFFFF"/>'
            '<rect x="-4" y="-30" width="8" height="28" fill="#4CC9F0"/><path d="M0 -44 Q7 -36 0 -30 Q-7 -36 0 -44 Z" fill="#FFB703"/>'
            '<ellipse cx="0" cy="40" rx="46" ry="7" fill="#CFD8DC"/>')

def ball():
    return ('<circle r="40" fill="#E63946"/><path d="M-40 0 Q0 -22 40 0 Q0 22 -40 0 Z" fill="#FFFFFF"/>'
            '<path d="M0 -40 Q-18 0 0 40" stroke="#1D3557" stroke-width="5" fill="none"/><circle cx="-14" cy="-20" r="7" fill="#FFFFFF" opacity="0.5"/>')

def teddy():
    return ('<circle cx="-22" cy="-34" r="11" fill="#A0522D"/><circle cx="22" cy="-34" r="11" fill="#A0522D"/>'
            '<ellipse cx="0" cy="18" rx="26" ry="28" fill="#A0522D"/><circle cx="0" cy="-18" r="22" fill="#A0522D"/>'
            '<ellipse cx="0" cy="-10" rx="10" ry="7" fill="#DEB887"/><circle cx="0" cy="-13" r="3" fill="#222"/>'
            '<circle cx="-8" cy="-24" r="3" fill="#222"/><circle cx="8" cy="-24" r="3" fill="#222"/><ellipse cx="0" cy="20" rx="14" ry="15" fill="#DEB887"/>'
            '<circle cx="-26" cy="36" r="10" fill="#A0522D"/><circle cx="26" cy="36" r="10" fill="#A0522D"/>')

def blocks():
    return ('<rect x="-44" y="6" width="40" height="40" rx="4" fill="#4361EE"/><rect x="4" y="6" width="40" height="40" rx="4" fill="#F72585"/>'
            '<rect x="-20" y="-36" width="40" height="40" rx="4" fill="#FFB703"/>'
            '<circle cx="-24" cy="26" r="9" fill="#FFFFFF"/><path d="M14 36 L24 16 L34 36 Z" fill="#FFFFFF"/><rect x="-8" y="-24" width="16" height="16" fill="#FFFFFF"/>')

def car(c="#2A9D8F"):
    return (f'<path d="M-46 10 L-40 -6 L-20 -8 L-10 -28 L22 -28 L34 -8 L46 -4 L46 14 L-46 14 Z" fill="{c}"/>'
            '<path d="M-6 -22 L18 -22 L26 -8 L-12 -8 Z" fill="#CAF0F8"/>'
            '<circle cx="-26" cy="16" r="11" fill="#333"/><circle cx="26" cy="16" r="11" fill="#333"/>'
            '<circle cx="-26" cy="16" r="4" fill="#CCC"/><circle cx="26" cy="16" r="4" fill="#CCC"/><circle cx="42" cy="2" r="3" fill="#FFD60A"/>')

def kite():
    return ('<path d="M0 -44 L30 -6 L0 30 L-30 -6 Z" fill="#F72585"/><path d="M0 -44 L0 30 M-30 -6 L30 -6" stroke="#FFF" stroke-width="3"/>'
            '<path d="M0 -44 L30 -6 L0 -6 Z" fill="#7209B7"/><path d="M0 30 Q-10 38 0 44 Q10 50 0 56" stroke="#333" stroke-width="2" fill="none"/>'
            '<path d="M-6 40 L6 40 L0 46 Z" fill="#FFB703"/>')

def drum():
    return ('<ellipse cx="0" cy="-14" rx="38" ry="12" fill="#F1FAEE"/><path d="M-38 -14 L-38 26 Q0 40 38 26 L38 -14 Q0 -2 -38 -14 Z" fill="#E63946"/>'
            '<path d="M-38 -4 L-20 28 L0 -2 L20 30 L38 -4" stroke="#FFD60A" stroke-width="4" fill="none"/>'
            '<rect x="-30" y="-50" width="6" height="36" rx="3" fill="#8D5524" transform="rotate(-25 -27 -32)"/><rect x="24" y="-50" width="6" height="36" rx="3" fill="#8D5524" transform="rotate(25 27 -32)"/>')

def crayons():
    out = ""
    for i, c in enumerate(["#E63946", "#FFB703", "#2A9D8F", "#4361EE", "#7209B7"]):
        x = -36 + i * 18
        out += f'<rect x="{x-6}" y="-20" width="12" height="56" rx="2" fill="{c}"/><path d="M{x-6} -20 L{x} -40 L{x+6} -20 Z" fill="{c}"/><rect x="{x-6}" y="6" width="12" height="8" fill="#FFF" opacity="0.6"/>'
    return out

def balloons():
    out = ""
    for x, y, c in [(-22, -12, "#E63946"), (4, -24, "#4CC9F0"), (24, -6, "#FFB703")]:
        out += f'<path d="M{x} {y+24} Q{x-4} {y+40} 0 48" stroke="#555" stroke-width="1.5" fill="none"/><ellipse cx="{x}" cy="{y}" rx="16" ry="21" fill="{c}"/><ellipse cx="{x-5}" cy="{y-8}" rx="4" ry="6" fill="#FFF" opacity="0.5"/>'
    return out

def rainbow():
    out = ""
    for i, c in enumerate(["#E63946", "#F4A261", "#FFD60A", "#52B788", "#4361EE", "#7209B7"]):
        r = 46 - i * 6
        out += f'<path d="M{-r} 22 A{r} {r} 0 0 1 {r} 22" stroke="{c}" stroke-width="6" fill="none"/>'
    return out + '<ellipse cx="-40" cy="24" rx="16" ry="9" fill="#FFF"/><ellipse cx="40" cy="24" rx="16" ry="9" fill="#FFF"/>'

def boat():
    return ('<path d="M-44 8 L44 8 L30 30 L-30 30 Z" fill="#E76F51"/><rect x="-2" y="-44" width="4" height="52" fill="#6D4C41"/>'
            '<path d="M2 -42 L36 2 L2 2 Z" fill="#FFFFFF"/><path d="M-2 -34 L-30 2 L-2 2 Z" fill="#FFD60A"/>'
            '<path d="M-50 36 Q-38 30 -25 36 Q-12 42 0 36 Q12 30 25 36 Q38 42 50 36" stroke="#4CC9F0" stroke-width="4" fill="none"/>')

def tree():
    return ('<rect x="-8" y="6" width="16" height="42" fill="#8D5524"/>'
            '<circle cx="0" cy="-18" r="30" fill="#F4A261"/><circle cx="-24" cy="-2" r="18" fill="#E76F51"/><circle cx="24" cy="-4" r="19" fill="#F9C74F"/>'
            '<circle cx="-10" cy="-38" r="14" fill="#E9C46A"/><circle cx="14" cy="-34" r="12" fill="#E76F51"/>')

def apple(c="#D62828"):
    return (f'<path d="M0 -24 C-44 -44 -50 30 -6 40 Q0 36 6 40 C50 30 44 -44 0 -24 Z" fill="{c}"/>'
            '<rect x="-2" y="-40" width="4" height="18" fill="#6D4C41"/><ellipse cx="12" cy="-34" rx="12" ry="6" fill="#52B788" transform="rotate(-25 12 -34)"/>'
            '<ellipse cx="-16" cy="-8" rx="5" ry="9" fill="#FFF" opacity="0.4"/>')

def pumpkin():
    return ('<ellipse cx="-20" cy="8" rx="20" ry="30" fill="#F3722C"/><ellipse cx="20" cy="8" rx="20" ry="30" fill="#F3722C"/>'
            '<ellipse cx="0" cy="8" rx="20" ry="32" fill="#F8961E"/><rect x="-4" y="-34" width="8" height="14" rx="2" fill="#2D6A4F"/>'
            '<path d="M4 -28 Q20 -40 26 -28" stroke="#52B788" stroke-width="3" fill="none"/>')

def leaf(c="#E76F51"):
    return (f'<path d="M-36 36 Q-40 -30 36 -36 Q30 30 -36 36 Z" fill="{c}"/>'
            '<path d="M-36 36 L30 -30 M-14 14 L-16 -6 M2 -2 L0 -22 M-14 14 L6 16 M2 -2 L22 0" stroke="#7F4F24" stroke-width="2.5" fill="none"/>')

def hedgehog():
    spikes = "".join(f'<path d="M{x} 6 L{x+6} -30 L{x+14} 6 Z" fill="#5D4037"/>' for x in range(-36, 22, 10))
    return (spikes + '<ellipse cx="-4" cy="12" rx="36" ry="22" fill="#6D4C41"/>'
            '<path d="M24 4 Q50 12 30 26 Q20 24 22 8 Z" fill="#DEB887"/><circle cx="44" cy="14" r="3.5" fill="#222"/><circle cx="32" cy="10" r="2.5" fill="#222"/>'
            '<circle cx="-8" cy="-20" r="7" fill="#D62828"/><rect x="-9" y="-30" width="2" height="6" fill="#6D4C41"/>'
            '<rect x="-20" y="30" width="8" height="8" rx="3" fill="#4E342E"/><rect x="10" y="30" width="8" height="8" rx="3" fill="#4E342E"/>')

def mushroom():
    return ('<rect x="-12" y="-4" width="24" height="42" rx="8" fill="#FFF3E0"/>'
            '<path d="M-44 0 Q-40 -44 0 -44 Q40 -44 44 0 Z" fill="#D62828"/>'
            '<circle cx="-22" cy="-18" r="6" fill="#FFF"/><circle cx="4" cy="-30" r="7" fill="#FFF"/><circle cx="24" cy="-12" r="5" fill="#FFF"/>'
            '<path d="M-30 40 Q0 32 30 40" stroke="#52B788" stroke-width="5" fill="none"/>')

def pear():
    return ('<path d="M0 -30 C-14 -30 -12 -6 -26 10 C-40 30 -20 46 0 46 C20 46 40 30 26 10 C12 -6 14 -30 0 -30 Z" fill="#B5E48C"/>'
            '<rect x="-2" y="-44" width="4" height="16" fill="#6D4C41"/><ellipse cx="10" cy="-38" rx="10" ry="5" fill="#52B788" transform="rotate(-20 10 -38)"/>')

def basket():
    return ('<path d="M-30 -6 Q0 -56 30 -6" stroke="#8D5524" stroke-width="6" fill="none"/>'
            '<circle cx="-16" cy="-10" r="12" fill="#D62828"/><circle cx="6" cy="-14" r="12" fill="#F8961E"/><circle cx="22" cy="-8" r="10" fill="#B5E48C"/>'
            '<path d="M-44 -4 L44 -4 L34 38 L-34 38 Z" fill="#C68642"/>'
            '<path d="M-40 10 L40 10 M-37 24 L37 24 M-18 -4 L-14 38 M0 -4 L0 38 M18 -4 L14 38" stroke="#8D5524" stroke-width="3"/>')

def acorn():
    return ('<ellipse cx="0" cy="10" rx="24" ry="30" fill="#C68642"/><path d="M-30 -10 Q0 -44 30 -10 Q0 0 -30 -10 Z" fill="#6D4C41"/>'
            '<rect x="-3" y="-40" width="6" height="14" fill="#6D4C41"/><ellipse cx="-8" cy="8" rx="5" ry="10" fill="#FFF" opacity="0.3"/>')

def grapes():
    out = '<rect x="-2" y="-46" width="4" height="14" fill="#6D4C41"/><ellipse cx="14" cy="-38" rx="12" ry="6" fill="#52B788"/>'
    for x, y in [(-18, -22), (0, -24), (18, -22), (-9, -6), (9, -6), (-18, 8), (18, 8), (0, 10), (-9, 24), (9, 24), (0, 38)]:
        out += f'<circle cx="{x}" cy="{y}" r="10" fill="#7209B7"/><circle cx="{x-3}" cy="{y-3}" r="3" fill="#FFF" opacity="0.4"/>'
    return out

# ---------------------------------------------------------------- chapters

family = dict(
    paper="#FFF8EE", band="#F4A261", band2="#E76F51", panels=["#FFE8D6", "#E0F2F1", "#FCE4EC", "#E3F2FD"],
    cover=[house(), sun(), heart()],
    big={1: (person("#4CC9F0", "#6D4C41", tall=1.1), person("#F72585", "#3E2723", tall=1.1, skirt=True)),
         2: (person("#2A9D8F", "#212121", tall=1.15), person("#FFB703", "#8D5524", tall=0.8, skirt=True, bow="#E63946")),
         3: (person("#7209B7", "#FFFFFF", grey=True, skirt=True), person("#4361EE", "#FFFFFF", grey=True)),
         4: (house(), dog()),
         5: (person("#52B788", "#F9C74F", tall=0.8), cat()),
         6: (cake(), flower()),
         7: (heart(), sun())},
    small={2: (heart("#F72585"), flower("#FFB703")), 3: (dog(), cat()), 4: (cake(), ball()), 5: (flower("#7209B7"), heart("#E63946"))},
)
toys = dict(
    paper="#F7FBFF", band="#4361EE", band2="#F72585", panels=["#FFF3C4", "#E0F7FA", "#F3E5F5", "#E8F5E9"],
    cover=[rainbow(), ball(), teddy()],
    big={1: (ball(), teddy()), 2: (blocks(), car()), 3: (kite(), drum()), 4: (crayons(), balloons()),
         5: (rainbow(), boat()), 6: (car("#E63946"), teddy()), 7: (balloons(), blocks())},
    small={2: (ball(), crayons()), 3: (car("#FFB703"), kite()), 4: (drum(), boat()), 5: (teddy(), blocks())},
)
garden = dict(
    paper="#FFFAF0", band="#E76F51", band2="#6D4C41", panels=["#FFF1D6", "#F1F8E9", "#FBE9E7", "#FFF8E1"],
    cover=[tree(), pumpkin(), leaf()],
    big={1: (tree(), leaf("#F9C74F")), 2: (apple(), pumpkin()), 3: (hedgehog(), mushroom()), 4: (basket(), pear()),
         5: (grapes(), acorn()), 6: (tree(), hedgehog()), 7: (leaf("#D62828"), basket())},
    small={2: (leaf("#F3722C"), acorn()), 3: (apple("#F9C74F"), mushroom()), 4: (pumpkin(), leaf("#B5E48C")), 5: (pear(), hedgehog())},
)
CHAPTERS = {1: family, 2: toys, 3: garden}
SPREADS = [[0, 1], [2, 3], [4, 5], [6, 7]]

# The page areas, in world units (x, y the lower-left corner, 3 x 2): one in each quarter's inner half,
# clear of the preview at the bottom centre. Page0 has none; Page6 has no file.
def area_rects(left):
    rows = {1: 1.5, 2: -2.3}         # top quarter, bottom quarter (lower edges)
    out = []
    for page, x in ((left, -4.1), (left + 1, 1.1)):
        for idx in (1, 2):
            out.append((f"{page}_{idx}", x, rows[idx], 3.0, 2.0))
    return out
AREAS = {0: [], 2: area_rects(2), 4: area_rects(4)}

def g(svg, cx, cy, s):
    return f'<g transform="translate({cx:.1f} {cy:.1f}) scale({s:.2f})">{svg}</g>'

def px(x, y):
    return (x + 7.5) * 100, (4.7 - y) * 100

def dots(n, cx, cy, color):
    return "".join(f'<circle cx="{cx + (i - (n - 1) / 2) * 16:.1f}" cy="{cy}" r="5.5" fill="{color}"/>' for i in range(n))

def page_svg(ch, page, x0):
    """One page of a spread, its left edge at x0 pixels."""
    c = CHAPTERS[ch]
    s = f'<rect x="{x0 + 14}" y="14" width="722" height="912" rx="26" fill="{c["paper"]}"/>'
    s += f'<rect x="{x0 + 14}" y="14" width="722" height="70" rx="26" fill="{c["band"]}"/><rect x="{x0 + 14}" y="56" width="722" height="28" fill="{c["band"]}"/>'
    s += "".join(f'<circle cx="{x0 + 60 + i * 70}" cy="49" r="{9 if i % 2 else 6}" fill="{c["band2"]}" opacity="0.8"/>' for i in range(10))
    if page == 0:
        s += f'<rect x="{x0 + 50}" y="110" width="650" height="780" rx="40" fill="{c["panels"][0]}"/>'
        s += g(c["cover"][0], x0 + 375, 430, 4.2) + g(c["cover"][1], x0 + 190, 760, 1.9) + g(c["cover"][2], x0 + 560, 760, 1.9)
        s += "".join(f'<circle cx="{x0 + 90 + i * 64}" cy="880" r="12" fill="{col}"/>' for i, col in
                     enumerate(["#E63946", "#F4A261", "#FFD60A", "#52B788", "#4CC9F0", "#4361EE", "#7209B7", "#F72585", "#E63946", "#F4A261"]))
        return s
    big = c["big"][page]
    small = c["small"].get(page)
    outer_left = x0 < W / 2
    for q, top in enumerate((True, False)):
        y0 = 104 if top else 490
        panel = c["panels"][(page + q) % 4]
        s += f'<rect x="{x0 + 40}" y="{y0}" width="670" height="366" rx="30" fill="{panel}"/>'
        # ground line and little decorations make each panel a small scene
        s += f'<path d="M{x0 + 40} {y0 + 300} Q{x0 + 375} {y0 + 270} {x0 + 710} {y0 + 300} L{x0 + 710} {y0 + 336} Q{x0 + 710} {y0 + 366} {x0 + 680} {y0 + 366} L{x0 + 70} {y0 + 366} Q{x0 + 40} {y0 + 366} {x0 + 40} {y0 + 336} Z" fill="#FFFFFF" opacity="0.55"/>'
        bx = x0 + (190 if outer_left else 560)
        s += g(big[q], bx, y0 + 180, 2.6)
        if small:
            # the marked object: on a round sticker where the page's area lies
            # the centre of its AREAS rectangle, in pixels of the spread
            ax = x0 + (490 if outer_left else 260)
            ay = 220 if top else 600
            s += f'<ellipse cx="{ax}" cy="{ay}" rx="146" ry="96" fill="#FFFFFF" opacity="0.85"/>'
            s += f'<ellipse cx="{ax}" cy="{ay}" rx="146" ry="96" fill="none" stroke="{c["band"]}" stroke-width="5" stroke-dasharray="14 10"/>'
            s += g(small[q], ax, ay, 1.5)
        else:
            sx = x0 + (520 if outer_left else 230)
            s += g(flower(c["band2"]), sx - 60, y0 + 230, 0.9) + g(flower(c["band"]), sx + 60, y0 + 240, 0.8)
    s += dots(page, x0 + 375, 905, c["band2"])
    return s

def spread_svg(ch, pages):
    s = f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
    s += '<defs><linearGradient id="fold" x1="0" x2="1"><stop offset="0" stop-color="#000" stop-opacity="0"/><stop offset="0.5" stop-color="#000" stop-opacity="0.25"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient></defs>'
    s += f'<rect width="{W}" height="{H}" rx="30" fill="{CHAPTERS[ch]["band2"]}"/>'
    s += page_svg(ch, pages[0], 0)
    if len(pages) > 1:
        s += page_svg(ch, pages[1], 750)
    s += f'<rect x="710" y="14" width="80" height="912" fill="url(#fold)"/>'
    return s + '</svg>'

def picture_svg(ch, motif, panel):
    c = CHAPTERS[ch]
    s = f'<svg xmlns="http://www.w3.org/2000/svg" width="{DW}" height="{DH}" viewBox="0 0 {DW} {DH}">'
    s += f'<rect width="{DW}" height="{DH}" rx="36" fill="{c["band"]}"/><rect x="18" y="18" width="{DW - 36}" height="{DH - 36}" rx="26" fill="{panel}"/>'
    s += "".join(f'<circle cx="{60 + i * 85}" cy="{DH - 50}" r="9" fill="{c["band2"]}" opacity="0.6"/>' for i in range(9))
    s += f'<ellipse cx="{DW / 2}" cy="{DH - 110}" rx="260" ry="30" fill="#000" opacity="0.08"/>'
    s += g(motif, DW / 2, DH / 2 - 20, 4.6)
    return s + '</svg>'

# ---------------------------------------------------------------- buttons

def icon_svg(inner, color, size=160):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="-80 -80 160 160">'
            f'<circle r="74" fill="#FFFFFF"/><circle r="66" fill="{color}"/>{inner}</svg>')

ICONS = {
    "next": icon_svg('<path d="M-18 -36 L26 0 L-18 36 Z" fill="#FFFFFF"/>', "#2A9D8F"),
    "prev": icon_svg('<path d="M18 -36 L-26 0 L18 36 Z" fill="#FFFFFF"/>', "#2A9D8F"),
    "next_chapter": icon_svg('<path d="M-34 -30 L0 0 L-34 30 Z M0 -30 L34 0 L0 30 Z" fill="#FFFFFF"/>', "#F4A261"),
    "prev_chapter": icon_svg('<path d="M34 -30 L0 0 L34 30 Z M0 -30 L-34 0 L0 30 Z" fill="#FFFFFF"/>', "#F4A261"),
    "contents": icon_svg('<rect x="-34" y="-34" width="28" height="28" rx="6" fill="#FFF"/><rect x="6" y="-34" width="28" height="28" rx="6" fill="#FFF"/>'
                         '<rect x="-34" y="6" width="28" height="28" rx="6" fill="#FFF"/><rect x="6" y="6" width="28" height="28" rx="6" fill="#FFF"/>', "#4361EE"),
    "close": icon_svg('<path d="M-26 -26 L26 26 M26 -26 L-26 26" stroke="#FFFFFF" stroke-width="16" stroke-linecap="round"/>', "#E63946"),
    "back": icon_svg('<path d="M26 26 Q26 -18 -8 -18 L-8 -38 L-40 -8 L-8 22 L-8 2 Q10 2 26 26 Z" fill="#FFFFFF"/>', "#7209B7"),
}

def write(rel, text):
    path = os.path.join(RES, rel) if not rel.startswith("scenes/") else os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)

# ---------------------------------------------------------------- scenes

def obj(name, pos=None, components=None, children=None, active=None, scale=None):
    o = {"name": name}
    if pos is not None: o["pos"] = pos
    if scale is not None: o["scale"] = scale
    if active is not None: o["active"] = active
    if components: o["components"] = components
    if children: o["children"] = children
    return o

def sprite(path, layer, order=0, color=None):
    c = {"type": "SpriteRenderer", "sprite": path, "sortingLayerName": layer, "sortingOrder": order}
    if color: c["color"] = color
    return c

def box(w, h):
    return {"type": "BoxCollider2D", "size": [w, h]}

def rect(anchor, pos, size, pivot=None):
    r = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}
    if pivot: r["pivot"] = pivot
    return r

def label(text, size, color="#FFFFFF", bold=True):
    return obj("Label", components=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                    {"type": "Text", "text": text, "fontSize": size, "color": color, "bold": bold, "raycastTarget": False}])

CONTENT_TITLES = {
    1: ["Coperta", "Mama și tata", "Casa noastră", "Ziua familiei"],
    2: ["Coperta", "Cuburi și mașini", "Creioane și tobe", "Curcubeul"],
    3: ["Coperta", "Mere și dovleci", "Coșul cu fructe", "Arici în grădină"],
}
CHAPTER_NAMES = {1: "Familia mea", 2: "Jucării și culori", 3: "Grădina de toamnă"}

def scene(ch):
    ui = "Revista/ui/"
    spreads = [{"pageNumbers": p} for p in SPREADS]
    quarters = []
    for i, (qx, qy) in enumerate([(-3.75, 2.35), (-3.75, -2.35), (3.75, 2.35), (3.75, -2.35)]):
        quarters.append(obj(f"Quarter{i}", [qx, qy, 0], [box(7.5, 4.7)]))
    content_buttons = []
    for i, page in enumerate([0, 2, 4, 6]):
        content_buttons.append(obj(f"ContentButton{page}", components=[
            rect([0.5, 0.5], [0, 150 - i * 110], [560, 92]), {"type": "Image", "color": ["#F4A261", "#2A9D8F", "#4361EE", "#E76F51"][i]},
            {"type": "Button"}, {"type": "ContentButton", "chapterPageIndex": page}],
            # The cover is the cover; pages inside count from 1 (the page field shows them the same way).
            children=[label(CONTENT_TITLES[ch][i] if page == 0 else f"{CONTENT_TITLES[ch][i]}  ·  pagina {page}", 36)]))
    canvas = obj("Canvas", components=[
        {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 5},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
        children=[
            obj("PageNumberHolder", components=[rect([0, 0], [105, 200], [170, 150])], children=[
                obj("Caption", components=[rect([0.5, 0.5], [0, 52], [170, 40]),
                                           {"type": "Text", "text": "Pagina", "fontSize": 30, "color": "#FFFFFF", "bold": True, "raycastTarget": False}]),
                obj("PageNumberField", components=[rect([0.5, 0.5], [0, -14], [140, 84]), {"type": "Image", "color": "#FFFFFF"},
                                                   {"type": "InputField", "textComponent": "@Canvas/PageNumberHolder/PageNumberField/Text",
                                                    "digitsOnly": True, "characterLimit": 3, "contentType": "IntegerNumber"}],
                    children=[obj("Text", components=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                      {"type": "Text", "text": "0", "fontSize": 52, "color": "#1D3557", "bold": True, "raycastTarget": False}])])]),
            obj("Content", active=False, components=[rect([0.5, 0.5], [0, 0], [1920, 1080]), {"type": "Image", "color": [0, 0, 0, 0.55]}], children=[
                obj("Panel", components=[rect([0.5, 0.5], [0, 0], [720, 700]), {"type": "Image", "color": "#FFF8EE"}], children=[
                    obj("Title", components=[rect([0.5, 0.5], [0, 270], [660, 80]),
                                             {"type": "Text", "text": f"Cuprins: {CHAPTER_NAMES[ch]}", "fontSize": 46, "color": "#1D3557", "bold": True, "raycastTarget": False}]),
                    *content_buttons,
                    obj("ContentCloseButton", components=[rect([0.5, 0.5], [0, -290], [300, 80]), {"type": "Image", "color": "#E63946"}, {"type": "Button"}],
                        children=[label("Închide", 38)])])]),
        ])
    detail = obj("DetailHolder", active=False, children=[
        obj("Blocker", [0, 0, 0], [sprite("Draw/rect", "foreground9", 0, [0.05, 0.1, 0.2, 0.78]), box(19.2, 10.8),
                                   {"type": "MouseEventSystem"}], scale=[1.28, 1.08, 1]),
        obj("DetailView", [0, 0.2, 0], [sprite(f"Revista/cap{ch}/details/1_1", "foreground9", 1)], scale=[1.15, 1.15, 1]),
        obj("DetailBackButton", [5.6, -3.6, 0], [sprite(ui + "back", "foreground9", 2), {"type": "CircleCollider2D", "radius": 0.75}]),
    ])
    preview = obj("PreviewFrame", [0, -3.45, 0], [sprite(ui + "preview_frame", "front3", 0)], children=[
        obj("PreviewImage", [0, 0, 0], [sprite(f"Revista/cap{ch}/details/1_1", "front3", 1)], scale=[0.4, 0.4, 1])])
    def button(name, icon, x, y):
        return obj(name, [x, y, 0], [sprite(ui + icon, "ui5", 0), {"type": "CircleCollider2D", "radius": 0.78}])
    revista = {
        "type": "VirtualRevista",
        "pages": spreads,
        "doubleLocationInResources": f"Revista/cap{ch}/spreads/",
        "firstShownPageNumber": 1,
        "detailLocationInResources": f"Revista/cap{ch}/details/",
        "doublePageRenderer": "@Spread#SpriteRenderer",
        "pageColliders": [f"@Spread/Quarter{i}" for i in range(4)],
        "previewFrame": "@PreviewFrame",
        "previewImage": "@PreviewFrame/PreviewImage#SpriteRenderer",
        "detailViewHolder": "@DetailHolder",
        "detailView": "@DetailHolder/DetailView#SpriteRenderer",
        "detailViewBackButton": "@DetailHolder/DetailBackButton",
        "pageNumberField": "@Canvas/PageNumberHolder/PageNumberField#InputField",
        "nextBtn": ["@NextButton"], "prevBtn": ["@PrevButton"],
        "nextChapterBtns": ["@NextChapterButton"], "prevChapterBtns": ["@PrevChapterButton"],
        "chapterPageNumbers": [0, 4],
        "hasContent": True,
        "content": "@Canvas/Content",
        "contentButtons": [f"@Canvas/Content/Panel/ContentButton{p}#ContentButton" for p in [0, 2, 4, 6]],
        "contentOpenButton": "@ContentOpenButton",
        "contentCloseButton": "@Canvas/Content/Panel/ContentCloseButton#Button",
    }
    objects = [
        obj("Main Camera", [0, 0, -10], [{"type": "Camera", "halfHeight": 5.4, "backgroundColor": CHAPTERS[ch]["band2"]},
                                         {"type": "KIVCam", "targetaspect": 1.7777778}]) | {"tag": "MainCamera"},
        # The spread lies on "Default" below its areas (order 1), so a lit area shows over it.
        obj("Backdrop", [0, 0, 0], [sprite(ui + f"backdrop{ch}", "Default", -2)]),
        obj("Spread", [0, 0, 0], [sprite(f"Revista/cap{ch}/spreads/0-1", "Default", 0)], children=quarters),
        preview,
        button("PrevButton", "prev", -8.55, -0.95), button("NextButton", "next", 8.55, -0.95),
        button("PrevChapterButton", "prev_chapter", -8.55, 1.0), button("NextChapterButton", "next_chapter", 8.55, 1.0),
        button("ContentOpenButton", "contents", -8.55, 3.55),
        # Back to the chapter interface, keeping the chapter's place (it then highlights what follows).
        obj("CloseButton", [8.55, 3.55, 0], [sprite(ui + "close", "ui5", 0), {"type": "CircleCollider2D", "radius": 0.78},
                                              {"type": "SceneLoaderButton", "sceneToLoad": "Interface_Capitol"}]),
        detail,
        obj("EventSystem", components=[{"type": "EventSystem"}]),
        canvas,
        obj("Magazine", components=[revista]),
        obj("Areas", components=[{"type": "DefaultAreaManager", "JsonPath": f"Revista/cap{ch}/areas"},
                                 {"type": "AreaLoader", "revista": "@Magazine#VirtualRevista", "areaManager": "@Areas#DefaultAreaManager",
                                  "gameCloseButton": "@CloseButton"}]),
        # The back key closes what is open (the contents, a detail), else it is the close button.
        obj("BackKey", components=[{"type": "BackKeyButton", "buttons": [
            "@Canvas/Content/Panel/ContentCloseButton", "@DetailHolder/DetailBackButton", "@CloseButton"]}]),
    ]
    return {"objects": objects}

def backdrop(ch):
    c = CHAPTERS[ch]
    s = f'<svg xmlns="http://www.w3.org/2000/svg" width="1920" height="1080" viewBox="0 0 1920 1080"><rect width="1920" height="1080" fill="{c["band2"]}"/>'
    for i in range(14):
        s += f'<circle cx="{(i * 151) % 1920}" cy="{(i * 263) % 1080}" r="{30 + (i * 17) % 50}" fill="#FFFFFF" opacity="0.08"/>'
    return s + '</svg>'

def main():
    for ch in CHAPTERS:
        for pages in SPREADS:
            write(f"Revista/cap{ch}/spreads/{'-'.join(map(str, pages))}.svg", spread_svg(ch, pages))
        for page in range(1, 8):
            for q in range(2):
                write(f"Revista/cap{ch}/details/{page}_{q + 1}.svg",
                      picture_svg(ch, CHAPTERS[ch]["big"][page][q], CHAPTERS[ch]["panels"][(page + q) % 4]))
        for page in range(2, 6):
            for q in range(2):
                write(f"cap{ch}revista/{page}_{q + 1}.svg",
                      picture_svg(ch, CHAPTERS[ch]["small"][page][q], "#FFFFFF"))
        for page, rects in AREAS.items():
            doc = {"Areas": [{"Rect": {"x": x, "y": y, "width": w, "height": h, "position": {"x": 0, "y": 0, "z": 0}},
                              "Metadata": m} for m, x, y, w, h in rects]}
            write(f"Revista/cap{ch}/areas/Page{page}.json", json.dumps(doc, indent=2) + "\n")
        write(f"Revista/ui/backdrop{ch}.svg", backdrop(ch))
        write(f"scenes/Cap{ch}Revista.json", json.dumps(scene(ch), indent=1, ensure_ascii=False) + "\n")
    write("Draw/rect.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="1500" height="1000" viewBox="0 0 1500 1000"><rect width="1500" height="1000" fill="#FFFFFF"/></svg>')
    for name, svg in ICONS.items():
        write(f"Revista/ui/{name}.svg", svg)
    write("Revista/ui/preview_frame.svg",
          '<svg xmlns="http://www.w3.org/2000/svg" width="360" height="280" viewBox="0 0 360 280"><rect width="360" height="280" rx="24" fill="#FFFFFF"/><rect x="8" y="8" width="344" height="264" rx="18" fill="#FFD60A"/></svg>')

if __name__ == "__main__":
    main()
