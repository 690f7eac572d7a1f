// The live editor: a chart document on the left, its picture on the right, redrawn as you type.
import { EditorView, basicSetup } from "codemirror";
import { StateEffect } from "@codemirror/state";
import { hoverTooltip } from "@codemirror/view";
import { json, jsonLanguage, jsonParseLinter } from "@codemirror/lang-json";
import { syntaxTree } from "@codemirror/language";
import { linter, lintGutter } from "@codemirror/lint";
import { jsonCompletion, jsonSchemaHover, stateExtensions, getJsonPointers, getJsonPointerAt } from "codemirror-json-schema";
import examples from "plotwick-examples";
import { attachHover } from "./hover.js";

const $ = (id) => document.getElementById(id);
const kDebounceMs = 300;

// The last answer of the server that was an error, with the text it was about; the server is the
// one judge of a document, so its errors are the editor's marks (the schema gives completion and
// hover help).
let serverError = null;
const serverAnswered = StateEffect.define();
let sequence = 0;
let inFlight = null;
let timer = 0;
let view = null;

// The picture's parameters from the controls; the preview is always SVG, so that it can be hovered.
function parameters(format) {
  const query = new URLSearchParams();
  query.set("format", format);
  for (const id of ["width", "height"]) {
    const value = $(id).value.trim();
    if (value !== "") query.set(id, value);
  }
  const scale = $("scale").value.trim();
  if (scale !== "" && scale !== "1") query.set("scale", scale);
  const background = $("background").value.trim();
  if (background !== "") query.set("background", background);
  if ($("fit").checked) query.set("fit", "true");
  return query;
}

// Where a JSON pointer of the server's error is in the text: the member's name, else the item;
// the pointer of something not written (a missing member) marks its parent.
function pointerRange(state, pointer) {
  let found = null;
  syntaxTree(state).iterate({
    enter: (node) => {
      if (found) return false;
      if (node.name === "PropertyName" && getJsonPointerAt(state.doc, node.node, "json4") === pointer)
        found = { from: node.from, to: node.to };
    },
  });
  if (found) return found;
  const item = getJsonPointers(state, "json4").get(pointer);
  if (item) return { from: item.keyFrom, to: Math.max(item.keyTo, item.keyFrom + 1) };
  const parent = pointer.slice(0, pointer.lastIndexOf("/"));
  return parent ? pointerRange(state, parent) : { from: 0, to: Math.min(1, state.doc.length) };
}

function serverDiagnostics(editor) {
  const state = editor.state;
  if (!serverError || serverError.text !== state.doc.toString()) return [];
  const error = serverError.error;
  let range;
  if (error.path) {
    range = pointerRange(state, error.path);
  } else if (error.line) {
    const line = state.doc.line(Math.min(error.line, state.doc.lines));
    const from = Math.min(line.from + Math.max(0, (error.column ?? 1) - 1), line.to);
    range = { from, to: Math.min(Math.max(from + 1, line.to), state.doc.length) };
  } else if (error.path) {
    range = pointerRange(state, error.path);
  } else {
    range = { from: 0, to: Math.min(1, state.doc.length) };
  }
  return [{ from: range.from, to: range.to, severity: "error", source: "plotwick", message: error.error }];
}

function showMessage(text, isError) {
  const message = $("message");
  message.textContent = text;
  message.classList.toggle("error", isError);
}

function schedule(delay = kDebounceMs) {
  clearTimeout(timer);
  timer = setTimeout(refresh, delay);
}

// Renders the current text; an answer to an older text is dropped.
async function refresh() {
  const text = view.state.doc.toString();
  const mine = ++sequence;
  if (inFlight) inFlight.abort();
  const controller = new AbortController();
  inFlight = controller;
  const started = performance.now();
  let response;
  try {
    response = await fetch("render?" + parameters("svg"), { method: "POST", body: text, signal: controller.signal });
  } catch (error) {
    if (mine === sequence) showMessage("The server cannot be reached: " + error.message, true);
    return;
  }
  const body = await response.text().catch(() => "");
  if (mine !== sequence) return;
  inFlight = null;
  updateImageUrl(text);
  if (response.ok) {
    serverError = null;
    showPicture(body, text);
    showMessage(`Drawn in ${Math.round(performance.now() - started)} ms.`, false);
  } else {
    let error;
    try {
      error = JSON.parse(body);
    } catch {
      error = { error: `${response.status} ${response.statusText}` };
    }
    serverError = { text, error };
    const at = error.line ? `line ${error.line}, column ${error.column}` : "";
    const where = error.path ? `${error.path}${at ? ` (${at})` : ""}: ` : at ? `${at}: ` : "";
    showMessage(where + error.error, true);
  }
  view.dispatch({ effects: serverAnswered.of(null) });
}

function showPicture(svgText, documentText) {
  const parsed = new DOMParser().parseFromString(svgText, "image/svg+xml");
  const svg = parsed.documentElement;
  if (svg.nodeName !== "svg") return;
  const picture = $("picture");
  picture.replaceChildren(document.importNode(svg, true));
  let model = null;
  try {
    model = JSON.parse(documentText);
  } catch {
    // Drawn from a text the browser reads differently: no hover, the picture still shows.
  }
  attachHover(picture.firstElementChild, model, $("tooltip"));
}

// The GET form of the picture, for an <img src>: the document as base64url of its UTF-8 bytes.
function imageUrl(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  const doc64 = btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  const query = parameters($("format").value);
  return new URL("render?doc64=" + doc64 + "&" + query, document.baseURI).href;
}

function updateImageUrl(text) {
  $("image-url").value = imageUrl(text);
}

async function download() {
  const format = $("format").value;
  const response = await fetch("render?" + parameters(format), { method: "POST", body: view.state.doc.toString() });
  if (!response.ok) {
    const error = await response.json().catch(() => ({ error: response.statusText }));
    showMessage("Cannot download: " + error.error, true);
    return;
  }
  const blob = await response.blob();
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = "chart." + format;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10_000);
  showMessage(`Downloaded chart.${format}.`, false);
}

async function copyUrl() {
  const field = $("image-url");
  field.value = imageUrl(view.state.doc.toString());
  try {
    await navigator.clipboard.writeText(field.value);
    showMessage("The image URL is on the clipboard.", false);
  } catch {
    // No clipboard in this context: the URL is selected in its field for copying by hand.
    field.focus();
    field.select();
    showMessage("Copy the selected image URL.", false);
  }
}

function loadExample(index) {
  const example = examples[index];
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: example.text } });
  if (example.readsFiles) showMessage("This example reads CSV files: start the server with --data examples.", false);
}

async function start() {
  const schema = await fetch("schema").then((r) => r.json()).catch(() => ({}));
  const menu = $("example");
  examples.forEach((example, index) => {
    const option = document.createElement("option");
    option.value = String(index);
    option.textContent = example.name.replace(/_/g, " ") + (example.readsFiles ? " (CSV)" : "");
    menu.append(option);
  });
  const first = Math.max(0, examples.findIndex((e) => !e.readsFiles));
  menu.value = String(first);
  view = new EditorView({
    doc: examples[first]?.text ?? '{"Chart": "CChartPie"}',
    extensions: [
      basicSetup,
      json(),
      linter(jsonParseLinter()),
      jsonLanguage.data.of({ autocomplete: jsonCompletion() }),
      hoverTooltip(jsonSchemaHover()),
      stateExtensions(schema),
      linter(serverDiagnostics, {
        delay: 0,
        needsRefresh: (update) => update.transactions.some((t) => t.effects.some((e) => e.is(serverAnswered))),
      }),
      lintGutter(),
      EditorView.lineWrapping,
      EditorView.updateListener.of((update) => {
        if (update.docChanged) schedule();
      }),
      EditorView.contentAttributes.of({ "aria-label": "Chart document (JSON)" }),
    ],
    parent: $("editor"),
  });
  menu.addEventListener("change", () => loadExample(Number(menu.value)));
  for (const id of ["width", "height", "scale", "background", "fit"]) $(id).addEventListener("input", () => schedule());
  $("format").addEventListener("change", () => updateImageUrl(view.state.doc.toString()));
  $("download").addEventListener("click", download);
  $("copy-url").addEventListener("click", copyUrl);
  schedule(0);
}

start();
