#!/usr/bin/env node
// Prints our BigAmount figures beside the peer's, operation by operation, with the ratio and
// the goal of each.
//
//   node compare_peer.js OURS.json PEER.json
//
// OURS.json is Google Benchmark's JSON output (--benchmark_out_format=json); PEER.json is what
// big_amount_peer.js wrote.
"use strict";

const fs = require("fs");

// Our benchmark for each peer operation, and the goals: at most `ns` per operation and at least
// `times` as fast as the peer.
const OPERATIONS = [
  { op: "add", ours: "BM_BigAmount_Add", ns: 6, times: 10 },
  { op: "subtract", ours: "BM_BigAmount_Subtract", ns: 6, times: 10 },
  { op: "multiply", ours: "BM_BigAmount_Multiply", ns: 4, times: 10 },
  { op: "divide", ours: "BM_BigAmount_Divide", ns: 6, times: 10 },
  { op: "compare", ours: "BM_BigAmount_Compare", ns: 2, times: 10 },
  { op: "power", ours: "BM_BigAmount_Pow", ns: 25, times: 5 },
  { op: "write_text", ours: "BM_BigAmount_WriteText", ns: 80, times: 5, peer: "toString" },
  { op: "read_text", ours: "BM_BigAmount_ReadText", ns: 80, times: 5, peer: "fromString" },
  { op: "display_text", ours: "BM_BigAmountAbbreviation_GetRepresentation", ns: 120, times: 5,
    peer: "toString" },
];

function readJson(path, what) {
  try {
    return JSON.parse(fs.readFileSync(path, "utf8"));
  } catch (e) {
    console.error(`${path}: cannot read ${what}: ${e.message}`);
    process.exit(1);
  }
}

const NS_PER_UNIT = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };

// Nanoseconds per operation of one of our benchmarks: its "per_op" counter (seconds per
// operation) when it does several operations per iteration, else its CPU time per iteration.
// With repetitions, the median.
function oursNsPerOp(report, name) {
  const runs = (report.benchmarks || []).filter((b) => b.run_name === name || b.name === name);
  const median = runs.find((b) => b.run_type === "aggregate" && b.aggregate_name === "median");
  const run = median || runs.find((b) => b.run_type !== "aggregate");
  if (!run) return undefined;
  if (run.per_op > 0) return run.per_op * 1e9;
  if (run.items_per_second > 0) return 1e9 / run.items_per_second;
  return run.cpu_time * (NS_PER_UNIT[run.time_unit] || 1);
}

const args = process.argv.slice(2);
if (args.length !== 2) {
  console.error("usage: node compare_peer.js OURS.json PEER.json");
  process.exit(2);
}
const ours = readJson(args[0], "our benchmark results");
const peer = readJson(args[1], "the peer's results");

const rows = [["operation", "ours ns/op", `peer ns/op`, "peer/ours", "goal", ""]];
let missed = 0;
for (const o of OPERATIONS) {
  const mine = oursNsPerOp(ours, o.ours);
  const theirs = peer.ns_per_op ? peer.ns_per_op[o.op] : undefined;
  const name = o.peer ? `${o.op} (peer ${o.peer})` : o.op;
  const goal = `<=${o.ns} ns, >=${o.times}x`;
  if (mine === undefined || theirs === undefined) {
    rows.push([name, mine === undefined ? "-" : mine.toFixed(2),
      theirs === undefined ? "-" : theirs.toFixed(1), "-", goal, "not measured"]);
    continue;
  }
  const ratio = theirs / mine;
  const met = mine <= o.ns && ratio >= o.times;
  if (!met) ++missed;
  rows.push([name, mine.toFixed(2), theirs.toFixed(1), `${ratio.toFixed(1)}x`, goal,
    met ? "met" : "MISSED"]);
}

const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => r[c].length)));
console.log(`\nBigAmount against ${peer.peer} ${peer.version} (node ${peer.node}): ` +
  `${peer.cases} operand cases, ${peer.texts} texts`);
for (const r of rows) {
  console.log(r.map((cell, c) => (c === 0 || c >= 4 ? cell.padEnd(widths[c])
    : cell.padStart(widths[c]))).join("  ").trimEnd());
}
if (missed > 0) console.log(`${missed} goal(s) missed`);
