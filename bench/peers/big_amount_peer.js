#!/usr/bin/env node
// Times the peer big-number library on the value set our own BigAmount benchmarks use, one
// operation at a time, and writes the best nanoseconds per operation as JSON.
//
//   node big_amount_peer.js VALUES.json OUT.json [--min-time SECONDS]
//
// VALUES.json is what big_amount_bench_values prints (bench/big_amount_values.h):
//   {"cases": [{"a": [mantissa, exponent], "b": [...], "power": n}, ...], "texts": ["...", ...]}
// Arithmetic takes a with b of each case, as our benchmarks do; the power raises a growth factor
// made from a's mantissa, as ours does. The text operations work on the amounts of our stored
// texts: the peer writes its own text of them, reads that back, and its text stands in for the
// short display text it does not have.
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
const isPair = (p) => Array.isArray(p) && p.length === 2 && p.every(Number.isFinite);
if (!Array.isArray(input.cases) || input.cases.length === 0 ||
    !input.cases.every((c) => isPair(c.a) && isPair(c.b) && Number.isInteger(c.power)) ||
    !Array.isArray(input.texts) || input.texts.length === 0 ||
    !input.texts.every((t) => typeof t === "string")) {
  console.error(`${valuesPath}: expected "cases" of {"a": [m, e], "b": [m, e], "power": n} ` +
    `and "texts" of strings`);
  process.exit(1);
}

const count = input.cases.length;
const as = input.cases.map((c) => Decimal.fromMantissaExponent(c.a[0], c.a[1]));
const bs = input.cases.map((c) => Decimal.fromMantissaExponent(c.b[0], c.b[1]));
const bases = input.cases.map((c) => Decimal.fromMantissaExponent(1 + (c.a[0] - 1) / 9, 0));
const powers = input.cases.map((c) => c.power);
const textCount = input.texts.length;
const amounts = input.texts.map((t) => Decimal.fromString(t));
const peerTexts = amounts.map((a) => a.toString());

// Every operation keeps something of each result so that none can be skipped.
let sink = 0;
const operations = {
  add: [count, () => {
    for (let i = 0; i < count; ++i) sink += as[i].add(bs[i]).mantissa;
  }],
  subtract: [count, () => {
    for (let i = 0; i < count; ++i) sink += as[i].sub(bs[i]).mantissa;
  }],
  multiply: [count, () => {
    for (let i = 0; i < count; ++i) sink += as[i].mul(bs[i]).mantissa;
  }],
  divide: [count, () => {
    for (let i = 0; i < count; ++i) sink += as[i].div(bs[i]).mantissa;
  }],
  compare: [count, () => {
    for (let i = 0; i < count; ++i) sink += as[i].lt(bs[i]) ? 1 : 0;
  }],
  power: [count, () => {
    for (let i = 0; i < count; ++i) sink += bases[i].pow(powers[i]).mantissa;
  }],
  write_text: [textCount, () => {
    for (let i = 0; i < textCount; ++i) sink += amounts[i].toString().length;
  }],
  read_text: [textCount, () => {
    for (let i = 0; i < textCount; ++i) sink += Decimal.fromString(peerTexts[i]).mantissa;
  }],
  display_text: [textCount, () => {
    for (let i = 0; i < textCount; ++i) sink += amounts[i].toString().length;
  }],
};

// Passes over the whole value set for a fifth of minTime, five times after a warm-up that lets
// the compiler settle; the fastest of the five is reported, as for our side, since a shared
// machine only ever adds time.
function measure(run, perPass) {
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
    samples.push(Number(now - start) / (passes * perPass));
  }
  return Math.min(...samples);
}

const results = {};
for (const [name, [perPass, run]] of Object.entries(operations)) {
  results[name] = measure(run, perPass);
  console.log(`peer ${name.padEnd(13)} ${results[name].toFixed(1).padStart(8)} ns/op`);
}

const out = {
  peer: "break_infinity.js",
  version: require("break_infinity.js/package.json").version,
  node: process.version,
  cases: count,
  texts: textCount,
  ns_per_op: results,
  sink,
};
fs.writeFileSync(outPath, JSON.stringify(out, null, 2) + "\n");
