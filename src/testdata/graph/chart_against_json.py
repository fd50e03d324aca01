# Compares a legacy chart file (argv[1], Shift-JIS) with the JSON document
# of the same source on standard input: the same roots in the same order,
# and the same links (caller, callee, statements) drawn below them.
# Links that only the JSON may hold follow as "FROM|TO|COUNT" arguments:
# the links of a second section of a name, which the chart never expands.
# Prints the differences and exits 1 when there are any.
import json
import sys

BRANCH, LAST = b"\x84\xa5", b"\x84\xa4"
doc = json.load(sys.stdin)
with open(sys.argv[1], "rb") as f:
    lines = f.read().split(b"\n")[1:-1]  # after the heading

roots, links, stack = [], set(), []
for line in lines:
    at = min((p for p in (line.find(BRANCH), line.find(LAST)) if p >= 0),
             default=-1)
    if at < 0:
        roots.append(line.decode("cp932"))
        stack = [roots[-1]]
        continue
    depth = at // 5 + 1
    name = line[at + 4:].decode("cp932")
    count = 1
    if name.endswith(")") and name[-4:-2] == "(+":
        mark = name[-2]
        count = 10 if mark == "*" else int(mark) + 1
        name = name[:-4]
    del stack[depth:]
    links.add((stack[depth - 1], name, count))
    stack.append(name)

(program,) = doc["files"][0]["programs"]
want_links = {(l["from"], l["to"], min(l["count"], 10)) for l in program["links"]}
problems = []
if roots != program["roots"]:
    problems.append("roots: chart %r, JSON %r" % (roots, program["roots"]))
for link in sorted(links - want_links):
    problems.append("only in the chart: %r" % (link,))
json_only = {tuple(a.split("|")[:2]) + (int(a.split("|")[2]),)
             for a in sys.argv[2:]}
if not json_only <= want_links - links:
    problems.append("not only in the JSON: %r" % sorted(json_only - (want_links - links)))
for link in sorted(want_links - links - json_only):
    problems.append("only in the JSON: %r" % (link,))
if not links:
    problems.append("the chart has no links")
print("\n".join(problems))
sys.exit(1 if problems else 0)
