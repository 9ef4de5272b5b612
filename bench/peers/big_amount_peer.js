#!/usr/bin/env node
// Times the peer big-number library on the value set our own BigAmount benchmarks use, one
// operation at a time, and writes nanoseconds per operation as JSON.
//
//   node big_amount_peer.js VALUES.json OUT.json [--min-time SECONDS]
//
// VALUES.json is written by big_amount_bench_values (bench/big_amount_values.h):
//   {"values": [[mantissa, exponent], ...], "powers": [n, ...]}
// Binary operations take value i with value i + 1 (wrapping), as our benchmarks do.
"use strict";

const fs = require("fs");
const Decimal = require("break_infinity.js");

function usage() {
  console.error("usage: node big_amount_peer.js VALUES.json OUT.json [--min-time SECONDS]");
  process.exit(2);
}

const args = process.argv.slice(2);
if (args.length < 2) usage();
const [valuesPath, outPath] = args;
let minTime = 0.5;
for (let i = 2; i < args.length; ++i) {
  if (args[i] === "--min-time" && i + 1 < args.length) {
    minTime = Number(args[++i]);
    if (!(minTime > 0)) usage();
  } else {
    usage();
  }
}

let input;
try {
  input = JSON.parse(fs.readFileSync(valuesPath, "utf8"));
} catch (e) {
  console.error(`${valuesPath}: cannot read the value set: ${e.message}`);
  process.exit(1);
}
if (!Array.isArray(input.values) || input.values.length < 2 || !Array.isArray(input.powers) ||
    input.powers.length !== input.values.length) {
  console.error(`${valuesPath}: expected "values" (at least two) and as many "powers"`);
  process.exit(1);
}

const count = input.values.length;
const values = input.values.map(([m, e]) => Decimal.fromMantissaExponent(m, e));
const others = values.map((_, i) => values[(i + 1) % count]);
const powers = input.powers.slice();
// The peer reads back what it writes, as we read our own stored text.
const texts = values.map((v) => v.toString());

// Every operation keeps something of each result so that none can be skipped.
let sink = 0;
const operations = {
  add() {
    for (let i = 0; i < count; ++i) sink += values[i].add(others[i]).mantissa;
  },
  subtract() {
    for (let i = 0; i < count; ++i) sink += values[i].sub(others[i]).mantissa;
  },
  multiply() {
    for (let i = 0; i < count; ++i) sink += values[i].mul(others[i]).mantissa;
  },
  divide() {
    for (let i = 0; i < count; ++i) sink += values[i].div(others[i]).mantissa;
  },
  compare() {
    for (let i = 0; i < count; ++i) sink += values[i].cmp(others[i]);
  },
  power() {
    for (let i = 0; i < count; ++i) sink += values[i].pow(powers[i]).mantissa;
  },
  write_text() {
    for (let i = 0; i < count; ++i) sink += values[i].toString().length;
  },
  read_text() {
    for (let i = 0; i < count; ++i) sink += Decimal.fromString(texts[i]).mantissa;
  },
  // The peer has no short display text; its plain text is the nearest it has.
  display_text() {
    for (let i = 0; i < count; ++i) sink += values[i].toString().length;
  },
};

// Passes over the whole value set until minTime has gone by, five times after a warm-up that
// lets the compiler settle; the median of the five is reported.
function measure(run) {
  const warmUpEnd = process.hrtime.bigint() + BigInt(Math.round(minTime * 0.5e9));
  while (process.hrtime.bigint() < warmUpEnd) run();
  const samples = [];
  for (let s = 0; s < 5; ++s) {
    let passes = 0;
    const start = process.hrtime.bigint();
    const end = start + BigInt(Math.round((minTime / 5) * 1e9));
    let now = start;
    while (now < end) {
      run();
      ++passes;
      now = process.hrtime.bigint();
    }
    samples.push(Number(now - start) / (passes * count));
  }
  samples.sort((a, b) => a - b);
  return samples[2];
}

const results = {};
for (const [name, run] of Object.entries(operations)) {
  results[name] = measure(run);
  console.log(`peer ${name.padEnd(13)} ${results[name].toFixed(1).padStart(8)} ns/op`);
}

const out = {
  peer: "break_infinity.js",
  version: require("break_infinity.js/package.json").version,
  node: process.version,
  values: count,
  ns_per_op: results,
  sink,
};
fs.writeFileSync(outPath, JSON.stringify(out, null, 2) + "\n");
