"""orvex_stl.survey: per file the values `orvex-stl info --json` and
`check --json` give, the same table on one thread, many threads and a Dask
cluster, rows with reasons for what cannot be read, and the tool's
`survey --csv` read back by pandas."""

import io
import json
import math
import os
import pathlib
import subprocess

import numpy as np
import pytest

import orvex_stl

_CORPUS = pathlib.Path(os.environ.get("ORVEX_CORPUS_DIR", "/nonexistent"))

needs_corpus = pytest.mark.skipif(not (_CORPUS / "MANIFEST.tsv").is_file(),
                                  reason=f"no corpus at {_CORPUS}")


def _pandas():
    return pytest.importorskip("pandas", reason="pandas is absent (Debian python3-pandas)")


def _json_lines(tool, command, paths, flags=()):
    """The tool's objects for several files, by file; the summary line left out."""
    result = subprocess.run([str(tool), command, "--json", *flags, *map(str, paths)],
                            capture_output=True, text=True)
    objects = [json.loads(line) for line in result.stdout.splitlines()]
    return {o["file"]: o for o in objects if "file" in o}


def _number(value):
    """A JSON number as the survey holds it: NaN for null, the tool's names
    of non-finite values read back."""
    if value is None:
        return math.nan
    return float(value) if isinstance(value, str) else value


def _same(actual, expected):
    if isinstance(expected, float) and math.isnan(expected):
        return actual is None or (isinstance(actual, float) and math.isnan(actual))
    return actual == expected


def _rows(table):
    """The table as a list of {column: plain Python value}, None where missing."""
    if isinstance(table, dict):
        names = list(table)
        columns = [list(np.ma.filled(table[name].astype(object), None))
                   if isinstance(table[name], np.ma.MaskedArray) else table[name].tolist()
                   for name in names]
    else:
        names = list(table.columns)
        columns = [[None if v is _pandas().NA else v for v in table[name].astype(object)]
                   for name in names]
    return [dict(zip(names, values)) for values in zip(*columns)]


def _expected_row(info, check, path):
    """What the survey's row must hold, from info's and check's objects."""
    color = info["color"]
    most = color["mostUsed"][0] if color["mostUsed"] else None
    box = info["boundingBox"]
    row = {
        "path": info["file"], "size": os.stat(path).st_size, "reason": info["reason"],
        "polygons": info["polygons"], "vertices": info["vertices"], "normals": info["normals"],
        "unit": info["unit"]["code"] if info["unit"] else None, "styles": color["styles"],
        "color_mode": color["mode"],
        "main_color": ",".join(map(str, most["rgba"])) if most else None,
        "main_color_polygons": most["polygons"] if most else 0,
        "non_finite_vertices": info["nonFiniteVertices"], "area": _number(info["surfaceArea"]),
        "closed": info["closed"], "open_edges": info["openEdges"],
        "over_shared_edges": info["overSharedEdges"],
        "same_direction_edges": info["sameDirectionEdges"],
        "unbalanced_edges": info["unbalancedEdges"], "volume": _number(info["volume"]),
        "degenerate_polygons": info["degeneratePolygons"],
        "non_finite_polygons": info["nonFinitePolygons"],
    }
    for end in ("min", "max"):
        for axis, name in enumerate("xyz"):
            # The box is the file's floats: compared as float32.
            value = math.nan if box is None else float(np.float32(_number(box[end][axis])))
            row[f"{end}_{name}"] = value
    if check is not None:
        counts = {}
        for finding in check["findings"]:
            counts[finding["rule"]] = counts.get(finding["rule"], 0) + 1
        for rule, unlisted in check.get("unlisted", {}).items():
            counts[rule] = counts.get(rule, 0) + unlisted
        row.update(format=check["format"], facets_in_file=check["facetsInFile"],
                   facets_read=check["facetsRead"], findings=sum(counts.values()))
        row.update({"check_" + rule.replace("-", "_"): count for rule, count in counts.items()})
    return row


@needs_corpus
@pytest.mark.parametrize("flags, options", [((), {}), (("--color",), {"color": True})],
                         ids=["auto", "color"])
def test_corpus_rows_hold_what_info_and_check_report(tool, flags, options):
    rows = _rows(orvex_stl.survey(_CORPUS, **options))
    infos = _json_lines(tool, "info", [_CORPUS], flags)
    checks = _json_lines(tool, "check", [_CORPUS])
    assert [row["path"] for row in rows] == list(infos)
    rule_columns = [name for name in rows[0] if name.startswith("check_")]
    for row in rows:
        check = checks.get(row["path"])  # none for a file the reader cannot open
        expected = _expected_row(infos[row["path"]], check, row["path"])
        # Rules check found nothing of have no key in its object.
        absent = 0 if check is not None else None
        expected.update({name: absent for name in rule_columns if name not in expected})
        if check is None:
            expected.update(format=None, facets_in_file=None, facets_read=None, findings=None)
        wrong = {name: (row[name], value) for name, value in expected.items()
                 if not _same(row[name], value)}
        assert not wrong, f"{row['path']}: (survey, tool) differ: {wrong}"


def _assert_same_table(actual, expected):
    if isinstance(expected, dict):
        assert list(actual) == list(expected)
        for name in expected:
            np.testing.assert_array_equal(actual[name], expected[name], err_msg=name)
    else:
        _pandas().testing.assert_frame_equal(actual, expected)


@needs_corpus
@pytest.mark.filterwarnings("ignore::DeprecationWarning")  # tornado's, under distributed
def test_the_table_is_the_same_on_one_thread_many_threads_and_a_cluster():
    paths = [_CORPUS, _CORPUS / "admesh" / "block.stl", _CORPUS]  # a folder twice, in order
    serial = orvex_stl.survey(paths, workers=1)
    _assert_same_table(orvex_stl.survey(paths, workers=8), serial)

    distributed = pytest.importorskip(
        "distributed", reason="dask.distributed is absent (Debian python3-distributed)")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        _assert_same_table(orvex_stl.survey(paths, client=client), serial)
        # Batches of 7 rows: the rows still come back in the order of the files.
        _assert_same_table(orvex_stl.survey(paths, client=client, batch_size=7), serial)


def test_what_cannot_be_read_gives_rows_with_reasons(tmp_path, examples_dir):
    # Tests run as root, whom permission bits do not stop, so what cannot be
    # read here is a link that leads nowhere, a link to itself and a FIFO.
    folder = tmp_path / "models"
    (folder / "sub").mkdir(parents=True)
    (folder / "sub" / "cube.stl").write_bytes((examples_dir / "cube.stl").read_bytes())
    (folder / "sub" / "up").symlink_to("..")  # a loop back to models/
    (folder / "broken.stl").symlink_to("nowhere.stl")
    (folder / "loop.stl").symlink_to("loop.stl")
    (folder / "notes.STL").write_text("a shopping list\n")
    (folder / "notes.txt").write_text("not listed: not named .stl\n")
    os.mkfifo(folder / "pipe.stl")
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    (elsewhere / "box.stl").write_bytes((examples_dir / "colored-box.stl").read_bytes())
    (folder / "linked").symlink_to(elsewhere)  # a link to a folder is walked

    rows = _rows(orvex_stl.survey([folder, tmp_path / "missing.stl"], workers=4))
    reasons = {pathlib.Path(row["path"]).relative_to(tmp_path).as_posix(): row["reason"]
               for row in rows}
    assert list(reasons) == ["models/broken.stl", "models/linked/box.stl", "models/loop.stl",
                             "models/notes.STL", "models/pipe.stl", "models/sub/cube.stl",
                             "missing.stl"]
    assert reasons["models/broken.stl"] == os.strerror(2)
    assert reasons["models/loop.stl"] == os.strerror(40)  # ELOOP
    assert reasons["models/notes.STL"].startswith("not an STL file: ")
    assert "FIFO" in reasons["models/pipe.stl"]
    assert reasons["missing.stl"] == os.strerror(2)
    assert reasons["models/sub/cube.stl"] is None and reasons["models/linked/box.stl"] is None
    by_path = {pathlib.Path(row["path"]).name: row for row in rows}
    assert by_path["cube.stl"]["polygons"] == 12 and by_path["broken.stl"]["polygons"] == 0
    assert by_path["broken.stl"]["size"] is None and by_path["broken.stl"]["findings"] is None


@pytest.mark.parametrize("arguments, message", [
    ({"workers": 0}, "workers must be a whole number from 1 to 64"),
    ({"workers": 65}, "workers must be a whole number from 1 to 64, not 65"),
    ({"workers": 2.5}, "workers must be a whole number"),
    ({"workers": 2, "client": object()}, "not both"),
    ({"color": "yes"}, "color must be"),
    ({"unit": 99}, "unit must be one of the unit codes"),
])
def test_wrong_arguments_are_refused_before_any_file_is_read(examples_dir, arguments, message):
    with pytest.raises(ValueError, match=message):
        orvex_stl.survey(examples_dir, **arguments)


def test_without_pandas_the_table_is_a_dict_of_numpy_arrays(examples_dir, monkeypatch):
    import builtins
    real_import = builtins.__import__

    def no_pandas(name, *args, **kwargs):
        if name == "pandas":
            raise ImportError("no pandas here")
        return real_import(name, *args, **kwargs)

    monkeypatch.setattr(builtins, "__import__", no_pandas)
    table = orvex_stl.survey([examples_dir, examples_dir / "absent.stl"], workers=1)
    assert isinstance(table, dict) and list(table)[:4] == ["path", "size", "format", "reason"]
    assert table["polygons"].dtype == np.uint64 and table["min_x"].dtype == np.float32
    assert table["size"].mask.tolist() == [False] * 4 + [True]
    assert table["closed"].tolist() == [True, True, False, True, False]


@needs_corpus
def test_the_tools_csv_reads_back_as_the_same_table(tool, tmp_path, examples_dir):
    pandas = _pandas()
    odd = tmp_path / 'a, "quoted" name.stl'  # a comma and quotes in a field
    odd.write_bytes((examples_dir / "colored-box.stl").read_bytes())
    paths = [_CORPUS, odd]
    result = subprocess.run([str(tool), "survey", "--csv", "--jobs", "4", *map(str, paths)],
                            capture_output=True)
    assert result.returncode == 1, "some corpus files are not STL"
    csv = pandas.read_csv(io.BytesIO(result.stdout), float_precision="round_trip",
                          keep_default_na=False, na_values=[""])
    expected = orvex_stl.survey(paths)
    assert list(csv.columns) == list(expected.columns)
    for name in expected.columns:  # the shortest text of a float32 reads back as that float32
        if expected[name].dtype == np.float32:
            csv[name] = csv[name].astype(np.float32)
    for actual, wanted in zip(_rows(csv), _rows(expected)):
        for name, value in wanted.items():
            got = actual[name]
            if isinstance(got, float) and math.isnan(got):
                got = None
            if isinstance(value, float) and math.isnan(value):
                value = None
            assert got == value, f"{wanted['path']}: {name}: CSV {got!r}, survey {value!r}"
