#!/usr/bin/env python3
"""Writes tools/icons/pictures.json: the recipes of the game's composed pictures (the heroes,
their fallen helms, the dungeons with their lights, the title's key art). Each picture is a list
of layers, our own SVG shapes and icons of the icon set in the looks of tools/icons/icons.json;
tools/icons/extract-icons.mjs draws them into SVG files at build time.

Run it after changing a picture here: python3 tools/art/make_pictures.py
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "icons", "pictures.json")


def svg(*parts):
    return {"svg": list(parts)}


def icon(name, look, x, y, scale, **extra):
    layer = {"icon": name, "look": look, "at": [round(x, 1), round(y, 1)], "scale": scale}
    layer.update(extra)
    return layer


def linear(id_, stops, vertical=True):
    x2, y2 = ("0%", "100%") if vertical else ("100%", "0%")
    s = "".join(f'<stop offset="{o}%" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<linearGradient id="{id_}" x1="0%" y1="0%" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def radial(id_, stops):
    s = "".join(f'<stop offset="{o}%" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="50%" cy="50%" r="50%">{s}</radialGradient>'


def pts(points):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in points)


# --- Heroes -----------------------------------------------------------------------------------
# Layers in a 512 square, and where the eyes sit (before the fallen helm's tilt); the board's
# figure puts its eye trails there too (src/presentation/player_view.cpp).
HEROES = {
    "marchbrute": dict(layers=[icon("black-knight-helm", "gold", 28, 28, 0.89)],
                       eyes=[[196, 236], [316, 236]]),
    "knight-templar": dict(layers=[icon("visored-helm", "silver", 30, 14, 0.86),
                                   icon("templar-shield", "red", 318, 300, 0.36)],
                           eyes=[[204, 218], [304, 218]]),
    "shogun": dict(layers=[icon("samurai-helmet", "lacquer", 16, 16, 0.94)],
                   eyes=[[206, 300], [306, 300]]),
    "berserker": dict(layers=[icon("viking-helmet", "bronze", 16, 24, 0.94)],
                      eyes=[[200, 300], [312, 300]]),
    "cleric": dict(
        layers=[svg('<circle cx="256" cy="200" r="190" fill="url(#halo)"/>',
                    '<circle cx="256" cy="200" r="150" fill="none" stroke="#ffd56a" stroke-width="14"/>',
                    '<circle cx="256" cy="200" r="150" fill="none" stroke="#2a1708" stroke-opacity="0.6" stroke-width="3"/>'),
                icon("hood", "ivory", 66, 96, 0.74)],
        eyes=[[207, 316], [305, 316]],
        defs=[radial("halo", [(0, "#fff3b0", 0.9), (60, "#ffb53f", 0.45), (100, "#ffb53f", 0)])]),
    "nomad": dict(
        layers=[svg('<path d="M136 300 C136 220 376 220 376 300 L376 380 C376 470 300 500 256 500 C212 500 136 470 136 380 Z" fill="#0c1a18" stroke="#06201c" stroke-width="10"/>',
                    '<path d="M140 392 C200 372 312 372 372 392 L372 410 C360 470 300 500 256 500 C212 500 152 470 140 410 Z" fill="#2aa590" stroke="#06201c" stroke-width="10" stroke-linejoin="round"/>'),
                icon("turban", "sand", 58, 0, 0.77)],
        eyes=[[212, 338], [300, 338]]),
}

EYE_GLOW = radial("glow", [(0, "#ff5a7a", 0.95), (45, "#ee4266", 0.5), (100, "#ee4266", 0)])


def hero_pictures():
    pictures = []
    for name, hero in HEROES.items():
        defs = hero.get("defs", [])
        pictures.append({"name": f"heroes/{name}", "size": [512, 512], "defs": defs,
                         "layers": hero["layers"]})
        # The fallen helm: the same picture in grey, tipped over; our own shapes go dim.
        dead = []
        for layer in hero["layers"]:
            if "svg" in layer:
                dead.append(svg('<g opacity="0.35">', *layer["svg"], "</g>"))
            else:
                dead.append(dict(layer, look="dead"))
        pictures.append({"name": f"heroes/{name}-dead", "size": [512, 512], "rotate": -14,
                         "defs": defs, "layers": dead})
        eyes = [f'<circle cx="{x}" cy="{y}" r="34" fill="url(#glow)"/>'
                f'<circle cx="{x}" cy="{y}" r="9" fill="#ffe9ef"/>' for x, y in hero["eyes"]]
        pictures.append({"name": f"heroes/{name}-dead-eyes", "size": [512, 512], "rotate": -14,
                         "defs": [EYE_GLOW], "layers": [svg(*eyes)]})
    return pictures


# --- Dungeons -----------------------------------------------------------------------------------
# Each dungeon has a picture (640 by 480) and its light, drawn over it and faded by the dungeon's
# light sequence (src/menus/dungeon_light_sequence.h): fire for the tutorial's stairwell and the
# caves, thunder for the fortress, blight for the abyss.
W, H = 640, 480


def bricks(rng, x0, y0, x1, y1, row=34, width=70, light=(94, 80, 73), spread=14, mortar="#1a1214"):
    out = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="{mortar}"/>']
    y = y0
    r = 0
    while y < y1:
        x = x0 - (width // 2 if r % 2 else 0)
        while x < x1:
            k = rng.randint(-spread, spread)
            c = "#%02x%02x%02x" % tuple(max(0, min(255, v + k)) for v in light)
            bx, bw = max(x, x0) + 2, min(x + width, x1) - max(x, x0) - 4
            if bw > 4:
                out.append(f'<rect x="{bx}" y="{y + 2}" width="{bw}" height="{row - 4}" rx="3" ry="3" fill="{c}"/>')
            x += width
        y += row
        r += 1
    return out


def arch_path(cx, top, half, bottom):
    return (f"M{cx - half} {bottom} L{cx - half} {top + half} "
            f"A{half} {half} 0 0 1 {cx + half} {top + half} L{cx + half} {bottom} Z")


def stairs_down(cx, y_bottom, y_top, half_bottom, half_top, steps, light, dark):
    out = []
    for i in range(steps):
        t0, t1 = i / steps, (i + 1) / steps
        ya = y_bottom + (y_top - y_bottom) * t0
        yb = y_bottom + (y_top - y_bottom) * t1
        ha = half_bottom + (half_top - half_bottom) * t0
        hb = half_bottom + (half_top - half_bottom) * t1
        f = 1 - t0 * 0.85
        c = "#%02x%02x%02x" % tuple(int(dv + (lv - dv) * f) for lv, dv in zip(light, dark))
        riser = "#%02x%02x%02x" % tuple(int((dv + (lv - dv) * f) * 0.55) for lv, dv in zip(light, dark))
        # Going down: the treads face us and each drops away at its far edge, a dark lip.
        lip = yb + (ya - yb) * 0.18
        out.append(f'<polygon fill="{c}" points="{pts([(cx - ha, ya), (cx + ha, ya), (cx + hb, yb), (cx - hb, yb)])}"/>')
        out.append(f'<polygon fill="{riser}" points="{pts([(cx - hb, lip), (cx + hb, lip), (cx + hb, yb), (cx - hb, yb)])}"/>')
    return out


def glow(cx, cy, r, gid):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{gid})"/>'


FIRE_GLOW = radial("fireGlow", [(0, "#ffd98a", 0.85), (35, "#ff9a3c", 0.45), (100, "#ff7a2a", 0)])


def tutorial():
    rng = random.Random(1)
    base = [svg(*bricks(rng, 0, 0, W, H)),
            svg(f'<rect width="{W}" height="{H}" fill="url(#shade)"/>'),
            # The doorway and its arch of stones.
            svg(f'<path d="{arch_path(320, 110, 130, 480)}" fill="#1a1016"/>',
                f'<path d="{arch_path(320, 124, 116, 480)}" fill="url(#deep)"/>'),
            svg(*[f'<line x1="{320 + 116 * math.cos(a):.1f}" y1="{240 - 116 * math.sin(a):.1f}" '
                  f'x2="{320 + 146 * math.cos(a):.1f}" y2="{240 - 146 * math.sin(a):.1f}" '
                  f'stroke="#1a1214" stroke-width="4"/>' for a in [math.pi * k / 9 for k in range(10)]],
                f'<path d="M176 480 L176 240 A144 144 0 0 1 464 240 L464 480" fill="none" stroke="#a89484" stroke-width="4" stroke-opacity="0.6"/>'),
            svg(*stairs_down(320, 480, 250, 190, 96, 7, (216, 200, 184), (24, 16, 20))),
            icon("torch", "gold", 56, 150, 0.2),
            icon("torch", "gold", 482, 150, 0.2, flip=True)]
    light = [svg(glow(107, 170, 170, "fireGlow"), glow(533, 170, 170, "fireGlow"),
                 f'<ellipse cx="320" cy="430" rx="210" ry="60" fill="url(#fireGlow)" opacity="0.6"/>')]
    defs = [linear("shade", [(0, "#000000", 0.55), (55, "#000000", 0.1), (100, "#000000", 0.6)]),
            linear("deep", [(0, "#05030a", 1), (100, "#2a1c22", 1)])]
    return base, light, defs + [FIRE_GLOW]


def jagged(rng, cx, cy, rx, ry, n=26, rough=0.16):
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + rng.uniform(-rough, rough)
        out.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return out


def caves():
    rng = random.Random(2)
    opening = jagged(rng, 320, 250, 250, 210)
    outer = f"M0 0 H{W} V{H} H0 Z"
    inner = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in opening) + " Z"
    drips = []
    for i in range(9):
        x = 130 + i * 46 + rng.uniform(-10, 10)
        top = 60 + abs(x - 320) * 0.28
        length = rng.uniform(40, 95)
        drips.append(f'<polygon fill="url(#rock)" points="{pts([(x - 14, top - 10), (x + 14, top - 10), (x + rng.uniform(-3, 3), top + length)])}"/>')
    mounds = []
    for i in range(6):
        x = 150 + i * 68 + rng.uniform(-12, 12)
        h = rng.uniform(30, 70)
        mounds.append(f'<polygon fill="#2b1d1c" points="{pts([(x - 24, 470), (x + 24, 470), (x + rng.uniform(-4, 4), 470 - h)])}"/>')
    base = [svg(f'<rect width="{W}" height="{H}" fill="url(#back)"/>',
                # Deep inside: a far wall and the floor towards the fire.
                f'<ellipse cx="320" cy="300" rx="170" ry="120" fill="#1c1214"/>',
                f'<path d="M120 480 Q320 300 520 480 Z" fill="#2a1c1a"/>'),
            icon("campfire", "gold", 284, 300, 0.14),
            svg(*mounds),
            svg(f'<path fill-rule="evenodd" fill="url(#rock)" d="{outer} {inner}"/>',
                f'<path fill="none" stroke="#120a0a" stroke-width="6" d="{inner}"/>'),
            svg(*drips),
            icon("bat-wing", "shadow", 150, 120, 0.12, rotate=-12),
            icon("bat-wing", "shadow", 420, 96, 0.1, rotate=10, flip=True),
            icon("bat-wing", "shadow", 470, 160, 0.07, rotate=-6)]
    light = [svg(glow(320, 330, 240, "fireGlow"),
                 f'<path fill="none" stroke="#ff9a3c" stroke-opacity="0.45" stroke-width="5" d="{inner}"/>')]
    defs = [linear("back", [(0, "#0c0708", 1), (100, "#24160f", 1)]),
            linear("rock", [(0, "#6a5448", 1), (100, "#1e1412", 1)])]
    return base, light, defs + [FIRE_GLOW]


def battlements(x0, x1, y, merlon=22, gap=16, height=20):
    out = []
    x = x0
    while x + merlon <= x1 + 0.5:
        out.append(f'<rect x="{x:.1f}" y="{y - height}" width="{merlon}" height="{height + 2}" fill="url(#wall)"/>')
        x += merlon + gap
    return out


def fortress():
    rng = random.Random(3)
    clouds = [f'<ellipse cx="{rng.uniform(0, W):.0f}" cy="{rng.uniform(20, 150):.0f}" '
              f'rx="{rng.uniform(90, 180):.0f}" ry="{rng.uniform(26, 50):.0f}" fill="#141128" opacity="0.85"/>'
              for _ in range(9)]
    towers = [(40, 110, 170), (150, 90, 230), (400, 90, 230), (530, 110, 170)]
    body = []
    for x, w, top in towers:
        body.append(f'<rect x="{x}" y="{top}" width="{w}" height="{H - top}" fill="url(#wall)"/>')
        body += battlements(x, x + w, top)
        body.append(f'<rect x="{x + w / 2 - 7:.0f}" y="{top + 40}" width="14" height="26" rx="7" ry="7" fill="#ffb53f" opacity="0.55"/>')
    body.append(f'<rect x="240" y="260" width="160" height="220" fill="url(#wall)"/>')
    body += battlements(240, 400, 260)
    gate = [f'<path d="{arch_path(320, 320, 52, 480)}" fill="#07050c"/>']
    gate += [f'<line x1="{x}" y1="330" x2="{x}" y2="480" stroke="#4a4258" stroke-width="5"/>' for x in range(280, 361, 16)]
    gate += [f'<line x1="268" y1="{y}" x2="372" y2="{y}" stroke="#4a4258" stroke-width="5"/>' for y in range(380, 480, 28)]
    base = [svg(f'<rect width="{W}" height="{H}" fill="url(#sky)"/>', *clouds),
            svg(*body), svg(*gate),
            svg(f'<polygon fill="#2c2636" points="{pts([(268, 480), (372, 480), (420, 480), (220, 480)])}"/>')]
    bolt = [(470, 0), (440, 70), (470, 80), (420, 160), (452, 168), (410, 236)]
    light = [svg(f'<rect width="{W}" height="{H}" fill="url(#flash)"/>',
                 f'<polyline fill="none" stroke="#9fc8ff" stroke-opacity="0.5" stroke-width="14" stroke-linejoin="round" points="{pts(bolt)}"/>',
                 f'<polyline fill="none" stroke="#ffffff" stroke-width="5" stroke-linejoin="round" points="{pts(bolt)}"/>',
                 *[f'<rect x="{x}" y="{top}" width="{w}" height="4" fill="#dfe8ff" opacity="0.6"/>' for x, w, top in towers])]
    defs = [linear("sky", [(0, "#0e0c22", 1), (100, "#3a2f52", 1)]),
            linear("wall", [(0, "#3a3348", 1), (100, "#16121e", 1)]),
            linear("flash", [(0, "#e8f0ff", 0.7), (60, "#b8c8ff", 0.12), (100, "#b8c8ff", 0)])]
    return base, light, defs


def abyss():
    rng = random.Random(4)
    motes = [f'<circle cx="{rng.uniform(170, 470):.0f}" cy="{rng.uniform(140, 430):.0f}" r="{rng.uniform(2, 5):.1f}" fill="#e6c8ff"/>'
             for _ in range(22)]
    left = [(0, 200), (60, 230), (120, 300), (170, 380), (190, 480), (0, 480)]
    right = [(640, 170), (580, 220), (520, 300), (470, 390), (452, 480), (640, 480)]
    base = [svg(f'<rect width="{W}" height="{H}" fill="url(#void)"/>',
                glow(320, 420, 260, "chasm")),
            icon("kraken-tentacle", "blight", 190, 230, 0.42, rotate=-14),
            icon("curled-tentacle", "blight", 330, 200, 0.44, flip=True, rotate=10),
            svg(f'<polygon fill="#140c1a" points="{pts(left)}"/>',
                f'<polygon fill="#140c1a" points="{pts(right)}"/>',
                f'<polyline fill="none" stroke="#6a2fa0" stroke-width="4" points="{pts(left[:5])}"/>',
                f'<polyline fill="none" stroke="#6a2fa0" stroke-width="4" points="{pts(right[:5])}"/>')]
    light = [svg(glow(320, 400, 300, "blightGlow"), *motes,
                 f'<polyline fill="none" stroke="#c78bff" stroke-opacity="0.8" stroke-width="5" points="{pts(left[:5])}"/>',
                 f'<polyline fill="none" stroke="#c78bff" stroke-opacity="0.8" stroke-width="5" points="{pts(right[:5])}"/>')]
    defs = [linear("void", [(0, "#07040c", 1), (100, "#1e0f2c", 1)]),
            radial("chasm", [(0, "#6a2fa0", 0.55), (100, "#6a2fa0", 0)]),
            radial("blightGlow", [(0, "#d9a8ff", 0.75), (40, "#9a4ad8", 0.4), (100, "#6a2fa0", 0)])]
    return base, light, defs


def dungeon_pictures():
    pictures = []
    for name, make in [("tutorial", tutorial), ("caves", caves), ("fortress", fortress), ("abyss", abyss)]:
        base, light, defs = make()
        pictures.append({"name": f"dungeons/{name}", "size": [W, H], "defs": defs, "layers": base})
        pictures.append({"name": f"dungeons/{name}-light", "size": [W, H], "defs": defs, "layers": light})
    return pictures


# --- The title's key art ----------------------------------------------------------------------


def key_art():
    kw, kh = 1600, 600
    rng = random.Random(5)
    # A checkered floor in perspective towards a lit doorway.
    floor = []
    horizon, near = 330, 600
    cols, rows = 12, 6
    for r in range(rows):
        t0, t1 = (r / rows) ** 1.6, ((r + 1) / rows) ** 1.6
        ya, yb = horizon + (near - horizon) * t0, horizon + (near - horizon) * t1
        wa, wb = 260 + 1400 * t0, 260 + 1400 * t1
        for c in range(cols):
            xa0 = 800 - wa / 2 + wa * c / cols
            xa1 = 800 - wa / 2 + wa * (c + 1) / cols
            xb0 = 800 - wb / 2 + wb * c / cols
            xb1 = 800 - wb / 2 + wb * (c + 1) / cols
            colour = "#4c3a46" if (r + c) % 2 == 0 else "#2e222c"
            floor.append(f'<polygon fill="{colour}" points="{pts([(xa0, ya), (xa1, ya), (xb1, yb), (xb0, yb)])}"/>')
    layers = [svg(*bricks(rng, 0, 0, kw, 420, row=40, width=84, light=(70, 58, 64), spread=10)),
              svg(f'<rect width="{kw}" height="{kh}" fill="url(#keyShade)"/>'),
              svg(glow(800, 300, 420, "doorGlow")),
              svg(f'<path d="{arch_path(800, 40, 170, 340)}" fill="#1a1016"/>',
                  f'<path d="{arch_path(800, 56, 154, 340)}" fill="url(#doorway)"/>'),
              svg(f'<rect y="328" width="{kw}" height="272" fill="#1a1016"/>', *floor),
              svg(f'<rect y="330" width="{kw}" height="270" fill="url(#floorShade)"/>'),
              icon("chess-rook", "ivory", 250, 330, 0.34),
              icon("chess-knight", "ivory", 440, 360, 0.4),
              icon("chess-bishop", "ivory", 980, 360, 0.4),
              icon("chess-queen", "ivory", 1180, 330, 0.34),
              svg(f'<ellipse cx="800" cy="532" rx="150" ry="26" fill="#000000" opacity="0.45"/>'),
              icon("black-knight-helm", "gold", 672, 276, 0.5),
              # The edges melt into the menu's dark background.
              svg(f'<rect width="{kw}" height="{kh}" fill="url(#keyEdge)"/>')]
    defs = [linear("keyShade", [(0, "#000000", 0.65), (60, "#000000", 0.2), (100, "#000000", 0.5)]),
            linear("doorway", [(0, "#080510", 1), (100, "#5a3a1c", 1)]),
            linear("floorShade", [(0, "#000000", 0.35), (100, "#000000", 0.0)]),
            radial("doorGlow", [(0, "#ffb53f", 0.45), (100, "#ffb53f", 0)]),
            radial("keyEdge", [(0, "#1a1116", 0), (55, "#1a1116", 0), (80, "#1a1116", 0.85), (94, "#1a1116", 1)]),
            FIRE_GLOW]
    return [{"name": "keyart/title", "size": [kw, kh], "defs": defs, "layers": layers}]


def main():
    pictures = hero_pictures() + dungeon_pictures() + key_art()
    document = {
        "comment": "Generated by tools/art/make_pictures.py: change the pictures there. The game's composed pictures, drawn at build time by extract-icons.mjs from icons of the set (in the looks of icons.json) and shapes of our own.",
        "pictures": pictures,
    }
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(document, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
