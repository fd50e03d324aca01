// Parses the Mermaid flowchart on standard input with Mermaid's own parser
// and prints its graph, one sorted line per node and edge:
//   N <tab> subgraph title <tab> label <tab> kind <tab> root|-
//   E <tab> from subgraph <tab> from label <tab> to subgraph <tab> to label <tab> label <tab> style
// A parse error is written to standard error, exit status 1.
// Usage: node parse_mermaid.mjs <directory holding node_modules/mermaid>
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const dir = process.argv[2];
const { default: mermaid } = await import(
  pathToFileURL(`${dir}/node_modules/mermaid/dist/index.js`).href);
const text = readFileSync(0, 'utf8');

const decode = (s) => s
  .replace(/&#(\d+);/g, (_, n) => String.fromCodePoint(Number(n)))
  .replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
  .replace(/&amp;/g, '&');

let prepared;
try {
  prepared = await mermaid.prepare(text);
} catch (e) {
  process.stderr.write(String(e) + '\n');
  process.exit(1);
}
if (prepared.diagramType !== 'flowchart-v2') {
  process.stderr.write(`not a flowchart: ${prepared.diagramType}\n`);
  process.exit(1);
}
const warnings = [...(prepared.warnings || []), ...(prepared.parse.model.warnings || [])];
if (warnings.length) {
  process.stderr.write(JSON.stringify(warnings) + '\n');
  process.exit(1);
}
const model = prepared.parse.model;
const kinds = { square: 'section', round: 'paragraph', hexagon: 'entry',
                subroutine: 'program', stadium: 'name' };
// Each node in its program's subgraph, the outermost: a section's
// subgraph stands within its program's.
const parentOf = new Map();
for (const s of model.subgraphs) for (const n of s.nodes) parentOf.set(n, s);
const outermost = (id) => {
  let s = parentOf.get(id);
  while (s && parentOf.has(s.id)) s = parentOf.get(s.id);
  return s;
};
const subgraphOf = new Map();
for (const s of model.subgraphs)
  for (const n of s.nodes)
    if (!model.subgraphs.some((t) => t.id === n)) subgraphOf.set(n, decode(outermost(n).title));
const vertex = new Map(model.vertices.map((v) => [v.id, v]));
const key = (id) => `${subgraphOf.get(id)}\t${decode(vertex.get(id).text)}`;
const lines = [];
for (const v of model.vertices) {
  lines.push(`N\t${key(v.id)}\t${kinds[v.type] || v.type}\t${v.classes.includes('root') ? 'root' : '-'}`);
}
for (const e of model.edges) {
  // ==> GO TO, ==o ALTER, -.-x a CICS handler.
  const style =
    e.stroke === 'thick' ? (e.type === 'arrow_circle' ? 'alter' : 'goto')
    : e.type === 'arrow_cross' ? 'cics-handle'
    : e.type === 'arrow_circle' ? 'sort' : e.stroke === 'dotted' ? 'call' : 'perform';
  lines.push(`E\t${key(e.start)}\t${key(e.end)}\t${decode(e.text || '')}\t${style}`);
}
lines.sort();
process.stdout.write(lines.join('\n') + '\n');
