// Bundles the editor page: node build.mjs <build folder with node_modules> <examples folder>
// Writes <build folder>/dist/{index.html,editor.js,editor.css,licenses.txt}.
import { mkdir, readFile, readdir, writeFile, copyFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const [buildDir, examplesDir] = process.argv.slice(2);
const sourceDir = join(dirname(fileURLToPath(import.meta.url)), "src");
const dist = join(buildDir, "dist");
await mkdir(dist, { recursive: true });

// The examples as written (member order and layout kept), and whether they read CSV files.
const examples = [];
for (const name of (await readdir(examplesDir)).filter((n) => n.endsWith(".json")).sort()) {
  const text = await readFile(join(examplesDir, name), "utf8");
  examples.push({ name: name.replace(/\.json$/, ""), text, readsFiles: /"Csv"\s*:/.test(text) });
}
const examplesModule = join(buildDir, "examples.generated.js");
await writeFile(examplesModule, `export default ${JSON.stringify(examples, null, 1)};\n`);

const esbuild = await import(pathToFileURL(join(buildDir, "node_modules", "esbuild", "lib", "main.js")).href);
const result = await esbuild.build({
  entryPoints: [join(sourceDir, "editor.js")],
  bundle: true,
  minify: true,
  format: "esm",
  target: ["es2020"],
  outfile: join(dist, "editor.js"),
  nodePaths: [join(buildDir, "node_modules")],
  alias: { "plotwick-examples": examplesModule },
  legalComments: "none",
  metafile: true,
  logLevel: "warning",
});

// The licenses of the packages in the bundle, from the packages themselves.
const packages = new Map();
for (const input of Object.keys(result.metafile.inputs)) {
  const match = input.match(/node_modules\/((?:@[^/]+\/)?[^/]+)\//);
  if (match) packages.set(match[1], join(buildDir, "node_modules", match[1]));
}
let licenses = "The editor page bundles these npm packages; their licenses follow.\n";
for (const [name, folder] of [...packages].sort()) {
  const manifest = JSON.parse(await readFile(join(folder, "package.json"), "utf8"));
  const file = (await readdir(folder)).find((f) => /^(licen[cs]e|copying)/i.test(f));
  const text = file ? await readFile(join(folder, file), "utf8") : `License: ${manifest.license ?? "not stated"}\n`;
  licenses += `\n==== ${name} ${manifest.version} (${manifest.license ?? "no license field"}) ====\n\n${text.trim()}\n`;
}
await writeFile(join(dist, "licenses.txt"), licenses);
await copyFile(join(sourceDir, "index.html"), join(dist, "index.html"));
await copyFile(join(sourceDir, "editor.css"), join(dist, "editor.css"));
