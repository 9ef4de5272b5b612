#!/usr/bin/env node
// Prints our BigAmount figures beside the peer's, operation by operation, with the ratio and
// the goal of each.
//
//   node compare_peer.js --ours OURS.json... --peer PEER.json...
//
// OURS files are Google Benchmark's JSON output (--benchmark_out_format=json), PEER files what
// big_amount_peer.js wrote. Several of each are rounds taken in turn; each side's figure is its
// best over all of them, so that a moment of load on the shared machine hurts neither side.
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

// Nanoseconds per operation of one run of our benchmarks: its "per_op" counter (seconds per
// operation) when it does several operations per iteration, else its CPU time per iteration.
function runNsPerOp(run) {
  if (run.per_op > 0) return run.per_op * 1e9;
  if (run.items_per_second > 0) return 1e9 / run.items_per_second;
  return run.cpu_time * (NS_PER_UNIT[run.time_unit] || 1);
}

// The best of every run (repetitions included, aggregates left out) of one benchmark.
function oursNsPerOp(reports, name) {
  let best;
  for (const report of reports) {
    for (const run of report.benchmarks || []) {
      if (run.run_type === "aggregate" || (run.run_name || run.name) !== name) continue;
      const ns = runNsPerOp(run);
      if (best === undefined || ns < best) best = ns;
    }
  }
  return best;
}

function peerNsPerOp(reports, op) {
  const all = reports.map((r) => (r.ns_per_op || {})[op]).filter((v) => v > 0);
  return all.length > 0 ? Math.min(...all) : undefined;
}

function usage() {
  console.error("usage: node compare_peer.js --ours OURS.json... --peer PEER.json...");
  process.exit(2);
}
const files = { ours: [], peer: [] };
let side;
for (const arg of process.argv.slice(2)) {
  if (arg === "--ours" || arg === "--peer") side = arg.slice(2);
  else if (side) files[side].push(arg);
  else usage();
}
if (files.ours.length === 0 || files.peer.length === 0) usage();
const ours = files.ours.map((f) => readJson(f, "our benchmark results"));
const peers = files.peer.map((f) => readJson(f, "the peer's results"));
const peer = peers[0];

const rows = [["operation", "ours ns/op", `peer ns/op`, "peer/ours", "goal", ""]];
let missed = 0;
for (const o of OPERATIONS) {
  const mine = oursNsPerOp(ours, o.ours);
  const theirs = peerNsPerOp(peers, o.op);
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
  `${peer.cases} operand cases, ${peer.texts} texts; best of ${ours.length} rounds each side`);
for (const r of rows) {
  console.log(r.map((cell, c) => (c === 0 || c >= 4 ? cell.padEnd(widths[c])
    : cell.padStart(widths[c]))).join("  ").trimEnd());
}
if (missed > 0) console.log(`${missed} goal(s) missed`);
