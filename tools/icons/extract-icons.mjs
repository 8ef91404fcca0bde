// Extracts the game's icons from the @iconify-json/game-icons set into tinted SVG files.
//
//   node tools/icons/extract-icons.mjs <list.json> <icons.json of the set> <output folder>
//
// The set is one large JSON of 512 x 512 single-path icons filled with currentColor. The
// game's SVG rasteriser knows nothing of currentColor, so every icon is written out with its
// colours in the SVG text: a fill (a flat colour, or a vertical gradient in percentage
// coordinates, the only kind the rasteriser places correctly) over an optional outline, drawn
// as a wide stroke of the same path. This runs at build time only; the game never reads the
// set itself.
import fs from "node:fs";
import path from "node:path";

const [listPath, setPath, outDir] = process.argv.slice(2);
if (!listPath || !setPath || !outDir) {
  console.error("usage: extract-icons.mjs <list.json> <icons.json> <output folder>");
  process.exit(2);
}

const list = JSON.parse(fs.readFileSync(listPath, "utf8"));
const set = JSON.parse(fs.readFileSync(setPath, "utf8"));
const size = { width: set.width ?? 512, height: set.height ?? 512 };

function resolve(name) {
  if (set.icons[name]) return set.icons[name];
  const alias = set.aliases?.[name];
  return alias ? resolve(alias.parent) : undefined;
}

function paint(fill, id) {
  if (typeof fill === "string") return { defs: "", value: fill };
  const gradient =
    `<linearGradient id="${id}" x1="0%" y1="0%" x2="0%" y2="100%">` +
    `<stop offset="0%" stop-color="${fill.from}"/>` +
    `<stop offset="100%" stop-color="${fill.to}"/></linearGradient>`;
  return { defs: gradient, value: `url(#${id})` };
}

function pathData(body) {
  const found = [...body.matchAll(/\sd="([^"]+)"/g)].map((m) => m[1]);
  if (found.length === 0) throw new Error("no path in icon body");
  return found;
}

fs.mkdirSync(outDir, { recursive: true });
const problems = [];
let written = 0;
for (const entry of list.icons) {
  const icon = resolve(entry.source);
  if (!icon) {
    problems.push(`${entry.name}: no icon "${entry.source}" in the set`);
    continue;
  }
  const look = list.looks[entry.look];
  if (!look) {
    problems.push(`${entry.name}: no look "${entry.look}"`);
    continue;
  }
  const w = icon.width ?? size.width;
  const h = icon.height ?? size.height;
  const fill = paint(look.fill, "fill");
  const paths = pathData(icon.body);
  let layers = "";
  if (look.outline) {
    for (const d of paths)
      layers +=
        `<path d="${d}" fill="${look.outline}" stroke="${look.outline}" ` +
        `stroke-width="${look.outlineWidth ?? 20}" stroke-linejoin="round"/>`;
  }
  for (const d of paths) layers += `<path d="${d}" fill="${fill.value}"/>`;
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">` +
    (fill.defs ? `<defs>${fill.defs}</defs>` : "") +
    layers +
    `</svg>\n`;
  const file = path.join(outDir, `${entry.name}.svg`);
  // Unchanged files keep their time stamps, so nothing downstream rebuilds for nothing.
  if (!fs.existsSync(file) || fs.readFileSync(file, "utf8") !== svg) fs.writeFileSync(file, svg);
  written++;
}
if (problems.length > 0) {
  console.error(problems.join("\n"));
  process.exit(1);
}
fs.writeFileSync(path.join(outDir, ".extracted"), `${written} icons\n`);
