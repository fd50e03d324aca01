// The client library of VS Code (vscode-languageserver-protocol over
// vscode-jsonrpc) against trevica --lsp:
//   node vscode_client.js TREVICA ROOT NODE_MODULES
// ROOT is a copy of the fixture workspace that this script may change.
// Exits 0 when every check held, else 1 with the failures on stderr.
'use strict';
const path = require('path');
const fs = require('fs');
const cp = require('child_process');
const [exe, root, modules] = process.argv.slice(2);
const rpc = require(path.join(modules, 'vscode-jsonrpc/node'));
const proto = require(path.join(modules, 'vscode-languageserver-protocol/node'));

const failures = [];
function check(ok, what) { if (!ok) failures.push(what); }
const uriOf = (p) => 'file://' + p.split('/').map(encodeURIComponent).join('/');
const span = (r) => `${r.start.line}:${r.start.character}-${r.end.line}:${r.end.character}`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(test, ms = 5000) {
  for (let t = 0; t < ms; t += 10) { if (test()) return true; await sleep(10); }
  return false;
}

async function main() {
  const child = cp.spawn(exe, ['--lsp', '--copy-path=' + path.join(root, 'copy')],
                         { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((r) => child.on('exit', (code) => r(code)));
  const conn = proto.createProtocolConnection(new rpc.StreamMessageReader(child.stdout),
                                              new rpc.StreamMessageWriter(child.stdin));
  const progress = [], registrations = [], logs = [], diagnostics = {};
  conn.onRequest('window/workDoneProgress/create', (p) => { progress.push('create:' + p.token); return null; });
  conn.onRequest('client/registerCapability', (p) => { registrations.push(...p.registrations); return null; });
  conn.onNotification('$/progress', (p) => progress.push(p.value.kind));
  conn.onNotification('window/logMessage', (p) => logs.push(p.message));
  conn.onNotification('textDocument/publishDiagnostics', (p) => { diagnostics[p.uri] = p; });
  conn.listen();

  const init = await conn.sendRequest('initialize', {
    processId: process.pid,
    rootUri: null,
    workspaceFolders: [{ uri: uriOf(root), name: 'ws' }],
    capabilities: {
      general: { positionEncodings: ['utf-32', 'utf-8', 'utf-16'] },
      window: { workDoneProgress: true },
      workspace: { didChangeWatchedFiles: { dynamicRegistration: true } },
      textDocument: { hover: { contentFormat: ['plaintext'] } },
    },
  });
  check(init.capabilities.positionEncoding === 'utf-32', 'encoding: ' + init.capabilities.positionEncoding);
  check(init.serverInfo.name === 'trevica', 'serverInfo');
  check(init.capabilities.textDocumentSync.change === 2, 'incremental sync');
  conn.sendNotification('initialized', {});
  check(await waitFor(() => logs.includes('trevica: index complete, 2 files')), 'index: ' + logs);
  check(progress.join(' ').startsWith('create:trevica/index begin') && progress[progress.length - 1] === 'end',
        'progress: ' + progress.join(' '));
  const watchers = registrations.length ? registrations[0].registerOptions.watchers.map((w) => w.globPattern) : [];
  check(registrations[0] && registrations[0].method === 'workspace/didChangeWatchedFiles' &&
        watchers.includes('**/*.cbl') && watchers.includes('**/*.cpy'), 'watchers: ' + watchers);

  // A file not open: answered from the index. SymbolInformation for a
  // client without hierarchical symbols, Locations without linkSupport.
  const main = uriOf(path.join(root, 'MAIN.cbl'));
  const symbols = await conn.sendRequest('textDocument/documentSymbol', { textDocument: { uri: main } });
  check(symbols.map((s) => s.name).join(' ') === 'MAIN MAIN INIT-PARA LOOP-PARA' && symbols[2].location,
        'symbols: ' + JSON.stringify(symbols));
  const def = await conn.sendRequest('textDocument/definition',
                                     { textDocument: { uri: main }, position: { line: 3, character: 19 } });
  check(def.length === 1 && def[0].uri === main && span(def[0].range) === '6:7-6:16', 'definition: ' + JSON.stringify(def));
  const hover = await conn.sendRequest('textDocument/hover',
                                       { textDocument: { uri: main }, position: { line: 9, character: 10 } });
  check(hover.contents.kind === 'plaintext' && hover.contents.value.startsWith('paragraph LOOP-PARA — line 10'),
        'hover: ' + JSON.stringify(hover));
  const none = await conn.sendRequest('textDocument/definition',
                                      { textDocument: { uri: uriOf('/nowhere/X.cbl') }, position: { line: 0, character: 0 } });
  check(none === null, 'an unknown document');

  // An open document with a name outside ASCII: characters in UTF-32.
  const jp = path.join(root, 'JP.cbl');
  const jpText = '       PROCEDURE DIVISION.\n           PERFORM 見出-\u{1F600}.\n       見出-\u{1F600}.\n           EXIT.\n';
  conn.sendNotification('textDocument/didOpen',
                        { textDocument: { uri: uriOf(jp), languageId: 'cobol', version: 7, text: jpText } });
  check(await waitFor(() => diagnostics[uriOf(jp)]), 'no diagnostics for an open document');
  check(diagnostics[uriOf(jp)].version === 7 && diagnostics[uriOf(jp)].diagnostics.length === 0,
        'JP diagnostics: ' + JSON.stringify(diagnostics[uriOf(jp)]));
  const jpDef = await conn.sendRequest('textDocument/definition',
                                       { textDocument: { uri: uriOf(jp) }, position: { line: 1, character: 22 } });
  check(jpDef && span(jpDef[0].range) === '2:7-2:11', 'JP definition: ' + JSON.stringify(jpDef));
  // An incremental change that leaves the PERFORM without its paragraph.
  conn.sendNotification('textDocument/didChange', {
    textDocument: { uri: uriOf(jp), version: 8 },
    contentChanges: [{ range: { start: { line: 2, character: 7 }, end: { line: 2, character: 9 } }, text: 'X' }],
  });
  check(await waitFor(() => diagnostics[uriOf(jp)].version === 8), 'no diagnostics after the change');
  const d = diagnostics[uriOf(jp)].diagnostics;
  check(d.length === 1 && d[0].code === 'undefined-procedure' && span(d[0].range) === '1:19-1:23',
        'diagnostics after the change: ' + JSON.stringify(d));

  // A file changed on disk, then a folder added.
  fs.writeFileSync(path.join(root, 'SUB.cbl'),
                   '       IDENTIFICATION DIVISION.\n       PROGRAM-ID. SUBTWO.\n       PROCEDURE DIVISION.\n           GOBACK.\n');
  conn.sendNotification('workspace/didChangeWatchedFiles',
                        { changes: [{ uri: uriOf(path.join(root, 'SUB.cbl')), type: 2 }] });
  const ws = await conn.sendRequest('workspace/symbol', { query: 'subtwo' });
  check(ws.length === 1 && ws[0].name === 'SUBTWO', 'after the change on disk: ' + JSON.stringify(ws));
  const other = fs.mkdtempSync(path.join(path.dirname(root), 'other-'));
  fs.writeFileSync(path.join(other, 'OTHER.cbl'),
                   "       PROCEDURE DIVISION.\n           CALL 'SUBTWO'.\n");
  conn.sendNotification('workspace/didChangeWorkspaceFolders',
                        { event: { added: [{ uri: uriOf(other), name: 'other' }], removed: [] } });
  check(await waitFor(() => logs.filter((l) => l.startsWith('trevica: index complete')).length === 2),
        'no second index: ' + logs);
  const callers = await conn.sendRequest('textDocument/references', {
    textDocument: { uri: uriOf(path.join(root, 'SUB.cbl')) },
    position: { line: 1, character: 20 }, context: { includeDeclaration: false },
  });
  // By its PROGRAM-ID and by its file's base name, files in path order.
  check(callers.length === 2 && callers[0].uri === uriOf(path.join(other, 'OTHER.cbl')) &&
        span(callers[0].range) === '1:16-1:24' && callers[1].uri === main &&
        span(callers[1].range) === '4:16-4:21', 'callers across folders: ' + JSON.stringify(callers));

  await conn.sendRequest('shutdown');
  conn.sendNotification('exit');
  const code = await exited;
  check(code === 0, 'exit status ' + code);
  check(stderr === '', 'stderr: ' + stderr);
  conn.dispose();
  fs.rmSync(other, { recursive: true, force: true });
}

main().then(() => {
  for (const f of failures) process.stderr.write(f + '\n');
  process.exit(failures.length ? 1 : 0);
}, (e) => { process.stderr.write(String(e && e.stack || e) + '\n'); process.exit(2); });
