# Reads the JSON document of a run on standard input and prints the graph
# it describes in the line form of parse_mermaid.mjs, sorted: a node per
# unit and per callee without a unit, an edge per link that has a "from",
# a link to another program going to that program's entry.
import json
import os
import sys

doc = json.load(sys.stdin)
modern = doc["mode"] == "modern"


def base_name(path):
    base = path.replace("\\", "/").rsplit("/", 1)[-1]
    dot = base.rfind(".")
    return base if dot <= 0 else base[:dot]


def cluster_label(f, p):
    if modern and p["name"] is not None:
        return "%s (%s)" % (p["name"], f["source"])
    return f["source"]


def entry_of(p):
    for u in p["units"]:
        if u["kind"] == "entry":
            return u["name"]
    return p["roots"][0] if p["roots"] else None


targets = {}
for f in doc["files"]:
    for p in f["programs"]:
        name = p["name"] if modern and p["name"] is not None else base_name(f["source"])
        targets.setdefault(name, (cluster_label(f, p), entry_of(p)))

lines = []
for f in doc["files"]:
    for p in f["programs"]:
        c = cluster_label(f, p)
        units = {u["name"] for u in p["units"]}
        roots = set(p["roots"])
        for u in p["units"]:
            lines.append("N\t%s\t%s\t%s\t%s" % (c, u["name"], u["kind"],
                                                "root" if u["name"] in roots else "-"))
        callees = set()
        for link in p["links"]:
            if link["from"] is None:
                continue
            calls = link["verb"] in ("call", "cics-link", "cics-xctl")
            # A call through a data name given literals goes to each of
            # them, as a literal callee would.
            reached = [(v["value"], v.get("program")) for v in link.get("values", [])]
            if not reached:
                reached = [(link["to"], link.get("program"))]
            for callee, program in reached:
                target = targets.get(program)
                if target and target[1] is not None:
                    to = "%s\t%s" % target
                elif callee in units:
                    to = "%s\t%s" % (c, callee)
                else:
                    to = "%s\t%s" % (c, callee)
                    if callee not in callees:
                        callees.add(callee)
                        lines.append("N\t%s\t%s\t%s\t-" % (c, callee,
                                                           "program" if calls else "name"))
                label = "THRU " + link["thru"] if link["thru"] is not None else ""
                if link["count"] > 1:
                    label += (", " if label else "") + str(link["count"])
                verb = ("call" if calls else link["verb"]
                        if link["verb"] in ("sort", "goto", "alter", "cics-handle") else "perform")
                lines.append("E\t%s\t%s\t%s\t%s\t%s" % (c, link["from"], to, label, verb))
lines.sort()
sys.stdout.write("\n".join(lines) + "\n")
