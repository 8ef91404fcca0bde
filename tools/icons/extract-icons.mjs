// Extracts the game's icons from the @iconify-json/game-icons set into tinted SVG files, and
// composes the game's pictures (heroes, dungeons, the key art) from icons of the set and shapes
// of our own.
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

// Pictures: layers drawn in order on a canvas of `size`. A layer is either our own SVG markup
// ("svg") or an icon of the set ("icon") in one of the looks, placed by "at" (its top-left
// corner), "scale" (of the 512-unit icon), optional "rotate" (degrees about its centre),
// "flip" (mirrored) and "opacity". Each picture goes to `<output folder>/../<name>.svg`.
let gradient = 0;
function iconLayer(layer, where) {
  const icon = resolve(layer.icon);
  if (!icon) throw new Error(`${where}: no icon "${layer.icon}" in the set`);
  const look = list.looks[layer.look];
  if (!look) throw new Error(`${where}: no look "${layer.look}"`);
  const w = icon.width ?? size.width;
  const h = icon.height ?? size.height;
  const [x, y] = layer.at ?? [0, 0];
  const scale = layer.scale ?? 1;
  let transform = `translate(${x} ${y}) scale(${scale})`;
  if (layer.rotate) transform += ` rotate(${layer.rotate} ${w / 2} ${h / 2})`;
  if (layer.flip) transform += ` translate(${w} 0) scale(-1 1)`;
  const fill = paint(look.fill, `g${gradient++}`);
  let body = "";
  for (const d of pathData(icon.body)) {
    if (look.outline)
      body +=
        `<path d="${d}" fill="${look.outline}" stroke="${look.outline}" ` +
        `stroke-width="${look.outlineWidth ?? 20}" stroke-linejoin="round"/>`;
  }
  for (const d of pathData(icon.body)) body += `<path d="${d}" fill="${fill.value}"/>`;
  const opacity = layer.opacity !== undefined ? ` opacity="${layer.opacity}"` : "";
  return { defs: fill.defs, body: `<g transform="${transform}"${opacity}>${body}</g>` };
}

// "pictures" is the list itself, or the name of a JSON file beside the icon list holding it.
const pictureList =
  typeof list.pictures === "string"
    ? JSON.parse(fs.readFileSync(path.join(path.dirname(listPath), list.pictures), "utf8")).pictures
    : (list.pictures ?? []);
let pictures = 0;
for (const picture of pictureList) {
  try {
    const [w, h] = picture.size;
    let defs = "";
    let body = "";
    for (const [i, layer] of picture.layers.entries()) {
      if (layer.svg !== undefined) {
        body += Array.isArray(layer.svg) ? layer.svg.join("") : layer.svg;
      } else {
        const made = iconLayer(layer, `${picture.name} layer ${i}`);
        defs += made.defs;
        body += made.body;
      }
    }
    if (picture.defs) defs = (Array.isArray(picture.defs) ? picture.defs.join("") : picture.defs) + defs;
    // A picture-wide rotation about the centre (a fallen helm), applied to every layer.
    if (picture.rotate) body = `<g transform="rotate(${picture.rotate} ${w / 2} ${h / 2})">${body}</g>`;
    const svg =
      `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">` +
      (defs ? `<defs>${defs}</defs>` : "") +
      body +
      `</svg>\n`;
    const file = path.join(outDir, "..", `${picture.name}.svg`);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    if (!fs.existsSync(file) || fs.readFileSync(file, "utf8") !== svg) fs.writeFileSync(file, svg);
    pictures++;
  } catch (e) {
    problems.push(e.message);
  }
}
if (problems.length > 0) {
  console.error(problems.join("\n"));
  process.exit(1);
}
fs.writeFileSync(path.join(outDir, ".extracted"), `${written} icons, ${pictures} pictures\n`);
