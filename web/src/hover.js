// Hover help on the picture: the SVG marks each drawn element with its type and name
// (data-element, data-name); the document says which slice, bar or series that is.

const kUnitsToDegrees = { arcunits_Degrees: 1, arcunits_Radians: 180 / Math.PI, arcunits_Percent: 3.6 };
const kUnitNames = ["arcunits_Degrees", "arcunits_Radians", "arcunits_Percent"];

function unitName(units) {
  return typeof units === "number" ? kUnitNames[units] : units;
}

function number(value) {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

function formatNumber(value) {
  return Math.abs(value) >= 1000 ? value.toLocaleString("en") : String(Math.round(value * 100) / 100);
}

// A slice's arc in degrees, from whichever arc member the document gave last.
function sliceDegrees(item) {
  let degrees = 0;
  for (const [name, value] of Object.entries(item)) {
    if (number(value) === null) continue;
    if (name === "Degrees") degrees = value;
    else if (name === "Radians") degrees = (value * 180) / Math.PI;
    else if (name === "Percent") degrees = value * 3.6;
  }
  return degrees;
}

// The pie's display list: the shown slices in order, then the combined "Other" slice if any,
// as the chart combines small slices.
export function displaySlices(slices) {
  const items = Array.isArray(slices?.Items) ? slices.Items.filter((i) => i && typeof i === "object") : [];
  const list = items.map((item, index) => ({
    caption: typeof item.Caption === "string" ? item.Caption : `Slice ${index + 1}`,
    degrees: sliceDegrees(item),
    order: index,
  }));
  const other = slices?.OtherSlice ?? {};
  if (other.Enabled !== true) return list;
  const [threshold = 0, units = "arcunits_Degrees"] = Array.isArray(other.SetThreshold) ? other.SetThreshold : [];
  const factor = kUnitsToDegrees[unitName(units)] ?? 1;
  const minimum = number(other.MinimumNonCombinedSlices) ?? 3;
  const shown = [];
  const combined = [];
  for (const slice of list) (slice.degrees / factor <= threshold ? combined : shown).push(slice);
  while (shown.length < minimum && combined.length > 0) {
    let best = 0;
    for (let i = 1; i < combined.length; ++i) if (combined[i].degrees > combined[best].degrees) best = i;
    const [back] = combined.splice(best, 1);
    const at = shown.findIndex((s) => s.order > back.order);
    shown.splice(at < 0 ? shown.length : at, 0, back);
  }
  if (combined.length > 0) {
    const caption = typeof other.Caption === "string" ? other.Caption : "Other";
    shown.push({ caption, degrees: combined.reduce((sum, s) => sum + s.degrees, 0), order: -1 });
  }
  return shown;
}

function sliceText(model, name) {
  const index = Number(name.slice("Slice".length)) - 1;
  const slice = displaySlices(model?.Slices)[index];
  if (!slice) return name;
  return `${slice.caption}: ${formatNumber(slice.degrees / 3.6)} %`;
}

function barText(model, index) {
  const items = model?.BarAxis?.Bars?.Items;
  const bar = Array.isArray(items) ? items[index] : null;
  if (!bar) return `Bar ${index + 1}`;
  const caption = typeof bar.Caption === "string" ? bar.Caption : `Bar ${index + 1}`;
  return number(bar.Value) === null ? caption : `${caption}: ${formatNumber(bar.Value)}`;
}

// The series' point nearest the pointer: the polyline's box in the picture stands for the box of
// its points, as the axes map one to the other linearly.
function seriesText(model, index, element, pointer) {
  const items = model?.Series?.Items;
  const series = Array.isArray(items) ? items[index] : null;
  const caption = typeof series?.Caption === "string" ? series.Caption : `Series ${index + 1}`;
  const points = Array.isArray(series?.DataPoints)
    ? series.DataPoints.filter((p) => Array.isArray(p) && number(p[0]) !== null && number(p[1]) !== null)
    : [];
  if (points.length === 0 || !pointer) return caption;
  const box = element.getBBox();
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  const px = (p) => (x1 > x0 ? box.x + ((p[0] - x0) / (x1 - x0)) * box.width : box.x + box.width / 2);
  const py = (p) => (y1 > y0 ? box.y + box.height - ((p[1] - y0) / (y1 - y0)) * box.height : box.y + box.height / 2);
  let nearest = points[0];
  let best = Infinity;
  for (const p of points) {
    const d = (px(p) - pointer.x) ** 2 + (py(p) - pointer.y) ** 2;
    if (d < best) [best, nearest] = [d, p];
  }
  return `${caption}: (${formatNumber(nearest[0])}, ${formatNumber(nearest[1])})`;
}

// The hover targets of the picture, each with the text it shows.
function targets(svg, model) {
  const found = [];
  const kind = model?.Chart;
  if (kind === "CChartPie") {
    for (const g of svg.querySelectorAll("[data-name^='Slice']"))
      if (/^Slice\d+$/.test(g.dataset.name)) found.push({ element: g, text: () => sliceText(model, g.dataset.name) });
  } else if (kind === "CChartSingleBar") {
    svg.querySelectorAll("[data-element='Rectangle']").forEach((g, i) => found.push({ element: g, text: () => barText(model, i) }));
  } else if (kind === "CChartLine") {
    svg.querySelectorAll("[data-element='Polyline']").forEach((g, i) =>
      found.push({ element: g, text: (pointer) => seriesText(model, i, g, pointer) }),
    );
  }
  return found;
}

export function attachHover(svg, model, tooltip) {
  tooltip.hidden = true;
  if (!svg || !model) return;
  const pane = tooltip.parentElement;
  const show = (text, clientX, clientY) => {
    tooltip.textContent = text;
    tooltip.hidden = false;
    const area = pane.getBoundingClientRect();
    tooltip.style.left = `${clientX - area.left + 12}px`;
    tooltip.style.top = `${clientY - area.top + 12}px`;
  };
  const hide = () => {
    tooltip.hidden = true;
  };
  const toSvg = (event) => {
    const matrix = svg.getScreenCTM();
    if (!matrix) return null;
    return new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
  };
  for (const target of targets(svg, model)) {
    const element = target.element;
    element.classList.add("hover-target");
    // Keyboard users reach each slice, bar and series with Tab and see the same help.
    element.setAttribute("tabindex", "0");
    element.setAttribute("role", "img");
    element.setAttribute("aria-label", target.text(null));
    element.addEventListener("pointermove", (event) => show(target.text(toSvg(event)), event.clientX, event.clientY));
    element.addEventListener("pointerleave", hide);
    element.addEventListener("focus", () => {
      const box = element.getBoundingClientRect();
      show(target.text(null), box.left + box.width / 2, box.top + box.height / 2);
    });
    element.addEventListener("blur", hide);
  }
}
