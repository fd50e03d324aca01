-- Neovim's own client against trevica --lsp: opens the fixture workspace
-- (EXE and ROOT are set before this file is run), asks each request and
-- checks the answers; exits 0 when every check held, else 1 with the
-- failures on standard error.
local failures = {}
local function check(ok, what)
  if not ok then table.insert(failures, what) end
end
local function finish()
  for _, f in ipairs(failures) do io.stderr:write(f .. '\n') end
  os.exit(#failures == 0 and 0 or 1)
end

local indexed, diagnostics = nil, {}
local client_id = vim.lsp.start_client({
  cmd = { EXE, '--lsp' },
  root_dir = ROOT,
  init_options = { copyPath = { 'copy' } },
  handlers = {
    ['window/logMessage'] = function(_, result)
      if result.message:match('^trevica: index complete') then indexed = result.message end
    end,
    ['textDocument/publishDiagnostics'] = function(_, result)
      diagnostics[result.uri] = result
    end,
  },
})
check(client_id ~= nil, 'the client did not start')
vim.cmd('edit ' .. ROOT .. '/MAIN.cbl')
local buf = vim.api.nvim_get_current_buf()
local uri = vim.uri_from_bufnr(buf)
vim.lsp.buf_attach_client(buf, client_id)
local client = vim.lsp.get_client_by_id(client_id)
check(vim.wait(5000, function() return indexed ~= nil and diagnostics[uri] ~= nil end),
      'no index complete or no diagnostics')
check(indexed == 'trevica: index complete, 2 files', 'index message: ' .. tostring(indexed))

local function ask(method, params)
  local r = client.request_sync(method, params, 5000, buf)
  if not r or r.err then
    table.insert(failures, method .. ' failed: ' .. vim.inspect(r))
    return nil
  end
  return r.result
end
local function at(line, character)
  return { textDocument = { uri = uri }, position = { line = line, character = character } }
end
local function span(range)
  return string.format('%d:%d-%d:%d', range.start.line, range.start.character,
                       range['end'].line, range['end'].character)
end
local function where(location)
  local path = vim.uri_to_fname(location.uri or location.targetUri)
  return path:sub(#ROOT + 2) .. ':' .. span(location.range or location.targetSelectionRange)
end

-- The outline.
local symbols = ask('textDocument/documentSymbol', { textDocument = { uri = uri } })
local names = {}
for _, c in ipairs(symbols and symbols[1].children or {}) do
  table.insert(names, c.name .. '/' .. c.kind .. '/' .. span(c.selectionRange))
end
check(symbols and symbols[1].name == 'MAIN', 'program symbol')
check(table.concat(names, ' ') == 'MAIN/12/2:7-2:25 INIT-PARA/6/6:7-6:16 LOOP-PARA/6/9:7-9:16',
      'outline: ' .. table.concat(names, ' '))

-- Definitions: a PERFORM, a CALL, a COPY.
local def = ask('textDocument/definition', at(3, 22))
check(def and where(def[1]) == 'MAIN.cbl:6:7-6:16', 'definition of INIT-PARA: ' .. vim.inspect(def))
def = ask('textDocument/definition', at(4, 17))
check(def and where(def[1]) == 'SUB.cbl:1:19-1:22', 'definition of SUB: ' .. vim.inspect(def))
def = ask('textDocument/definition', at(7, 18))
check(def and where(def[1]) == 'copy/STEPS.cpy:0:0-0:0', 'definition of STEPS: ' .. vim.inspect(def))

-- References of LOOP-PARA: in the copybook.
local refs = ask('textDocument/references',
                 vim.tbl_extend('force', at(9, 8), { context = { includeDeclaration = true } }))
local found = {}
for _, r in ipairs(refs or {}) do table.insert(found, where(r)) end
check(table.concat(found, ' ') == 'MAIN.cbl:9:7-9:16 copy/STEPS.cpy:0:19-0:28',
      'references: ' .. table.concat(found, ' '))

-- Who performs LOOP-PARA: INIT-PARA, through its COPY.
local items = ask('textDocument/prepareCallHierarchy', at(9, 8))
check(items and items[1].data.key == 'MAIN/LOOP-PARA', 'call hierarchy item')
local incoming = items and ask('callHierarchy/incomingCalls', { item = items[1] }) or {}
check(#incoming == 1 and incoming[1].from.name == 'INIT-PARA' and
      span(incoming[1].fromRanges[1]) == '7:16-7:21', 'incoming: ' .. vim.inspect(incoming))
local outgoing = ask('callHierarchy/outgoingCalls', { item = incoming[1] and incoming[1].from or items[1] })
check(outgoing and #outgoing == 1 and outgoing[1].to.name == 'LOOP-PARA', 'outgoing: ' .. vim.inspect(outgoing))

-- Hover and diagnostics.
local hover = ask('textDocument/hover', at(6, 9))
check(hover and hover.contents.value:match('performed from 1 place'), 'hover: ' .. vim.inspect(hover))
local d = diagnostics[uri]
check(d and #d.diagnostics == 1 and d.diagnostics[1].code == 'undefined-procedure' and
      span(d.diagnostics[1].range) == '8:19-8:31', 'diagnostics: ' .. vim.inspect(d))

-- An edit: the paragraph renamed; the answers show it at once.
vim.api.nvim_buf_set_text(buf, 9, 7, 9, 16, { 'LAST-PARA' })
local version = vim.lsp.util.buf_versions[buf]
check(vim.wait(3000, function() return diagnostics[uri].version == version end),
      'no diagnostics for the change')
symbols = ask('textDocument/documentSymbol', { textDocument = { uri = uri } })
check(symbols and symbols[1].children[3].name == 'LAST-PARA', 'outline after the edit')
local ws = ask('workspace/symbol', { query = 'para' })
check(ws and #ws == 2, 'workspace symbols: ' .. vim.inspect(ws))

client.stop()
vim.wait(2000, function() return client.is_stopped() end)
finish()
