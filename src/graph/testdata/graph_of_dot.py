# Reads the output of dot -Tjson on standard input and prints its graph in
# the line form of parse_mermaid.mjs, sorted.
import json
import re
import sys


def label(text):
    # dot keeps a label as written, where "\\" stands for one backslash.
    return re.sub(r"\\(.)", lambda m: m.group(1) if m.group(1) in "\\\"" else m.group(0),
                  text or "")


doc = json.load(sys.stdin)
objects = doc.get("objects", [])
# Each node in its program's cluster, the outermost; the legend's samples
# and the invisible edges that rank a section before its paragraphs are
# not part of the graph.
cluster_of = {}
for o in objects:
    if o.get("name", "").startswith("cluster_") and o["name"] != "cluster_legend":
        for n in o.get("nodes", []):
            cluster_of.setdefault(n, label(o["label"]))
shapes = {"box": "section", "house": "entry", "component": "program"}
node = {}
lines = []
for o in objects:
    if "nodes" in o or "subgraphs" in o or o.get("name", "").startswith("cluster_"):
        continue
    if o.get("name", "").startswith("legend_"):
        continue
    style = o.get("style", "")
    kind = shapes.get(o.get("shape", ""), o.get("shape", ""))
    if kind == "section" and "rounded" in style:
        kind = "name" if "dashed" in style else "paragraph"
    root = "root" if "bold" in style else "-"
    node[o["_gvid"]] = "%s\t%s" % (cluster_of.get(o["_gvid"]), label(o.get("label")))
    lines.append("N\t%s\t%s\t%s" % (node[o["_gvid"]], kind, root))
for e in doc.get("edges", []):
    style = e.get("style", "")
    if style == "invis" or e["tail"] not in node:
        continue
    verb = "call" if "dashed" in style else "sort" if "dotted" in style else "perform"
    # GO TO, ALTER and CICS handlers by their colour and arrowhead.
    if e.get("color") == "#c0392b":
        verb = "goto"
    elif e.get("arrowhead") == "odiamond":
        verb = "alter"
    elif e.get("arrowhead") == "dot":
        verb = "cics-handle"
    lines.append("E\t%s\t%s\t%s\t%s" % (node[e["tail"]], node[e["head"]], label(e.get("label", "")), verb))
lines.sort()
sys.stdout.write("\n".join(lines) + "\n")
