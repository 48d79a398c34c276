// The fleet's JSON Lines in DuckDB (npm's @duckdb/node-api, installed under
// build/engines by scripts/setup): loads FILE with DuckDB's own JSON reader
// and prints one JSON object: the type DuckDB gives each report field and
// each section field, and the answers to the README's two questions.
//   node duckdb_fleet.js FILE
'use strict';
const { DuckDBInstance } = require('@duckdb/node-api');

async function main() {
  const file = process.argv[2].replace(/'/g, "''");
  const db = await DuckDBInstance.create(':memory:');
  const c = await db.connect();
  const rows = async (sql) => (await c.runAndReadAll(sql)).getRowObjectsJson();
  await c.run(`CREATE TABLE fleet AS SELECT * FROM read_json('${file}', format = 'newline_delimited')`);
  await c.run('CREATE VIEW s AS SELECT file, unnest(sections) AS s FROM fleet');
  const types = (described) =>
    Object.fromEntries(described.map((r) => [r.column_name, r.column_type]));
  const out = {
    report: types(await rows('DESCRIBE fleet')),
    section: types(await rows('DESCRIBE SELECT unnest(s, recursive := false) FROM s')),
    low: await rows(`
      WITH names AS (SELECT file, s.facts['Machine Name'] ->> '$' AS machine
                       FROM s WHERE s.name = 'Windows Network'),
           c AS (SELECT file, (s.facts['Bytes Free'] ->> '$.MB')::BIGINT AS free_mb,
                        (s.facts['Bytes Total'] ->> '$.MB')::BIGINT AS total_mb
                   FROM s WHERE s.name = 'Drive' AND s.letter = 'C')
      SELECT machine FROM names JOIN c USING (file)
       WHERE total_mb > 0 AND free_mb * 100 / total_mb < 10 ORDER BY machine`),
    by_os: await rows(`
      SELECT s.facts['Name'] ->> '$' AS os, count(*)::INTEGER AS machines
        FROM s WHERE s.name = 'Os Version' GROUP BY os ORDER BY os NULLS FIRST`),
  };
  process.stdout.write(JSON.stringify(out) + '\n');
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(2);
});
