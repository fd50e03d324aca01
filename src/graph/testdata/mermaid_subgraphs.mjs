// Parses the Mermaid flowchart on standard input with Mermaid's own parser
// and prints its subgraphs, one sorted line each:
//   title <tab> the title of the subgraph it stands in, or - <tab> the
//   labels of the nodes it holds itself, in order
// A parse error is written to standard error, exit status 1.
// Usage: node mermaid_subgraphs.mjs <directory holding node_modules/mermaid>
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const dir = process.argv[2];
const { default: mermaid } = await import(
  pathToFileURL(`${dir}/node_modules/mermaid/dist/index.js`).href);
const text = readFileSync(0, 'utf8');
let prepared;
try {
  prepared = await mermaid.prepare(text);
} catch (e) {
  process.stderr.write(String(e) + '\n');
  process.exit(1);
}
const model = prepared.parse.model;
const label = new Map(model.vertices.map((v) => [v.id, v.text]));
const byId = new Map(model.subgraphs.map((s) => [s.id, s]));
const parent = new Map();
for (const s of model.subgraphs)
  for (const n of s.nodes) if (byId.has(n)) parent.set(n, s.title);
const lines = [];
for (const s of model.subgraphs) {
  const own = s.nodes.filter((n) => !byId.has(n)).map((n) => label.get(n));
  lines.push(`${s.title}\t${parent.get(s.id) || '-'}\t${own.join(' ')}`);
}
lines.sort();
process.stdout.write(lines.join('\n') + '\n');
