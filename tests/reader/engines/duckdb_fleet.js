// The fleet's JSON Lines in DuckDB (npm's @duckdb/node-api, installed under
// build/engines by scripts/setup): loads FILE with DuckDB's own JSON reader
// and prints one JSON object: the type DuckDB gives each report field and
// each fact (as "section.key", a drive's as "drive.key"), and the answers to
// the README's two questions.
//   node duckdb_fleet.js FILE
// With --describe, FILE is any JSON Lines the reader writes (diff --json,
// changes --json): it prints the type DuckDB gives each field, and each
// field of an object field as "field.key".
//   node duckdb_fleet.js --describe FILE
'use strict';
const { DuckDBInstance } = require('@duckdb/node-api');

async function describe(file) {
  const db = await DuckDBInstance.create(':memory:');
  const c = await db.connect();
  const rows = async (sql) => (await c.runAndReadAll(sql)).getRowObjectsJson();
  await c.run(`CREATE TABLE lines AS SELECT * FROM read_json('${file}', format = 'newline_delimited')`);
  const fields = {};
  for (const r of await rows('DESCRIBE lines')) {
    fields[r.column_name] = r.column_type;
    if (r.column_type.startsWith('STRUCT(') && !r.column_type.endsWith('[]')) {
      for (const f of await rows(`DESCRIBE SELECT "${r.column_name}".* FROM lines`)) {
        fields[`${r.column_name}.${f.column_name}`] = f.column_type;
      }
    }
  }
  process.stdout.write(JSON.stringify(fields) + '\n');
}

async function main() {
  if (process.argv[2] === '--describe') {
    return describe(process.argv[3].replace(/'/g, "''"));
  }
  const file = process.argv[2].replace(/'/g, "''");
  const db = await DuckDBInstance.create(':memory:');
  const c = await db.connect();
  const rows = async (sql) => (await c.runAndReadAll(sql)).getRowObjectsJson();
  await c.run(`CREATE TABLE fleet AS SELECT * FROM read_json('${file}', format = 'newline_delimited')`);
  const report = {};
  const facts = {};
  for (const r of await rows('DESCRIBE fleet')) {
    report[r.column_name] = r.column_type;
    const name = `"${r.column_name}"`;
    let inner = null;
    let prefix = r.column_name;
    if (r.column_type.startsWith('STRUCT(') && !r.column_type.endsWith('[]')) {
      inner = `DESCRIBE SELECT ${name}.* FROM fleet`;
    } else if (r.column_type.startsWith('STRUCT(') && r.column_type.endsWith('[]')) {
      inner = `DESCRIBE SELECT u.* FROM (SELECT unnest(${name}) AS u FROM fleet)`;
      prefix = r.column_name.replace(/s$/, '');  // drives: drive.key
    }
    if (inner !== null) {
      for (const f of await rows(inner)) {
        facts[`${prefix}.${f.column_name}`] = f.column_type;
      }
    }
  }
  const out = {
    report,
    facts,
    low: await rows(`
      SELECT machine FROM (SELECT windows_network.machine_name AS machine, unnest(drives) AS d
                             FROM fleet)
       WHERE d.letter = 'C' AND d.bytes_total_mb > 0
         AND d.bytes_free_mb * 100 / d.bytes_total_mb < 10
       ORDER BY machine`),
    by_os: await rows(`
      SELECT os_version.name AS os, count(*)::INTEGER AS machines
        FROM fleet GROUP BY os ORDER BY os NULLS FIRST`),
  };
  process.stdout.write(JSON.stringify(out) + '\n');
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(2);
});
