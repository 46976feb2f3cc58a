"""orvex_stl.survey: one row of measures per STL file of a collection, on
local threads or on a dask.distributed cluster. The rows are made by the
native module (the host code behind `orvex-stl info --json` and
`check --json`); this module only lists the files, schedules them and
assembles the table."""

import math
import os
import threading

import numpy as np

from . import _native

# (name, type, nullable) of each column, in order, from the native module.
COLUMNS = tuple(_native.survey_columns())
_PATH = [name for name, _, _ in COLUMNS].index("path")
_REASON = [name for name, _, _ in COLUMNS].index("reason")

# Most tasks a cluster's threads get each, when the batch size is not given:
# enough to even out slow files, few enough that scheduling costs little.
_TASKS_PER_THREAD = 4
_LARGEST_BATCH = 1000


def _row(entry, options):
    """One file's row; a failure of the module itself still gives a row
    with its reason, so no other row is lost."""
    path, folder_error = entry
    try:
        return _native.survey_row(path, folder_error, *options)
    except Exception as error:  # noqa: BLE001  (the row carries it)
        row = [None] * len(COLUMNS)
        row[_PATH] = os.fsdecode(path)
        row[_REASON] = f"{type(error).__name__}: {error}"
        return tuple(row)


def survey_batch(entries, options):
    """The rows of a batch of files, in order: what one cluster task runs."""
    return [_row(entry, options) for entry in entries]


def _default_workers():
    try:
        cores = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        cores = os.cpu_count() or 1
    return min(cores, _native.SURVEY_MAX_WORKERS)


def _on_threads(entries, options, workers):
    if workers == 1 or len(entries) <= 1:
        return survey_batch(entries, options)
    rows = [None] * len(entries)
    next_index = iter(range(len(entries)))
    lock = threading.Lock()
    stop = threading.Event()

    def work():
        while not stop.is_set():
            with lock:
                index = next(next_index, None)
            if index is None:
                return
            rows[index] = _row(entries[index], options)

    threads = [threading.Thread(target=work, daemon=True)
               for _ in range(min(workers, len(entries)))]
    for thread in threads:
        thread.start()
    try:
        for thread in threads:
            thread.join()
    except BaseException:
        # Ctrl-C: no further file is begun; those under way end on their own.
        stop.set()
        raise
    return rows


def _on_cluster(client, entries, options, batch_size):
    if batch_size is None:
        threads = sum(client.nthreads().values()) or 1
        batch_size = min(_LARGEST_BATCH,
                         max(1, math.ceil(len(entries) / (_TASKS_PER_THREAD * threads))))
    batches = [entries[i:i + batch_size] for i in range(0, len(entries), batch_size)]
    futures = client.map(survey_batch, batches, options=options, pure=False)
    rows = []
    for batch in client.gather(futures):
        rows.extend(batch)
    return rows


def _numpy_column(values, kind, nullable):
    if kind == "text":
        column = np.empty(len(values), dtype=object)
        column[:] = values
        return column
    if kind in ("float32", "float64"):
        return np.array([np.nan if v is None else v for v in values], dtype=kind)
    if kind == "flag":
        return np.array([bool(v) for v in values], dtype=bool)
    dtype = np.uint64 if kind == "count" else np.int64
    if not nullable:
        return np.array([0 if v is None else v for v in values], dtype=dtype)
    return np.ma.masked_array([0 if v is None else v for v in values], dtype=dtype,
                              mask=np.array([v is None for v in values], dtype=bool))


def _pandas_column(pandas, values, kind, nullable):
    if kind in ("count", "integer") and nullable:
        return pandas.array(values, dtype="UInt64" if kind == "count" else "Int64")
    return _numpy_column(values, kind, nullable)


def _table(rows):
    by_column = list(zip(*rows)) if rows else [()] * len(COLUMNS)
    try:
        import pandas
    except ImportError:
        return {name: _numpy_column(list(values), kind, nullable)
                for (name, kind, nullable), values in zip(COLUMNS, by_column)}
    return pandas.DataFrame({name: _pandas_column(pandas, list(values), kind, nullable)
                             for (name, kind, nullable), values in zip(COLUMNS, by_column)})


def survey(paths, workers=None, client=None, *, color="auto", schema=0, unit=14,
           batch_size=None):
    """One row of measures per STL file: a pandas.DataFrame when pandas
    imports, else a dict of numpy arrays by column.

    paths       a file or folder (str, bytes or os.PathLike), or a list of
                them; a folder means the files under it, at any depth, whose
                names end in .stl (any case), in name order, links to folders
                followed and each folder entered once
    workers     local threads reading files side by side, 1 to 64 (default:
                one per core this process may use, at most 64); 1 reads on
                the calling thread
    client      a dask.distributed.Client: the files are mapped over its
                cluster in batches of batch_size (default: about four tasks
                per worker thread, at most 1000 files each), every task
                returning its rows; the workers must see the same paths
    color, schema, unit   as for load()

    The rows are in the order of the files whatever the workers. Each file
    is read twice, as `orvex-stl info` and `orvex-stl check` read it, and its
    row holds their values: path, size (bytes, of a regular file), format
    (check's), reason (why it gives no mesh, as info says), polygons,
    vertices, normals, unit, styles, color_mode, main_color ("r,g,b,a" of the
    most used colour) and main_color_polygons, the box min_x ... max_z
    (float32, NaN without one), non_finite_vertices, area, closed, the edge
    counts, volume (NaN unless closed), degenerate_polygons,
    non_finite_polygons, and check's facets_in_file, facets_read, findings
    and one check_<rule> count per rule (missing where the file could not be
    opened). A file that cannot be read gives a row with its reason, never an
    exception. Counts that can be missing are pandas' nullable integers (in
    the dict: numpy masked arrays).
    """
    from . import _load_options
    options = _load_options(color, schema, unit)
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    entries = _native.survey_files([os.fsencode(path) for path in paths])
    if client is not None:
        if workers is not None:
            raise ValueError("survey() takes workers (local threads) or client (a cluster), "
                             "not both")
        if batch_size is not None and (not isinstance(batch_size, int) or batch_size < 1):
            raise ValueError(f"batch_size must be a whole number of 1 or more, not {batch_size!r}")
        rows = _on_cluster(client, entries, options, batch_size)
    else:
        if workers is None:
            workers = _default_workers()
        # A file cut short under more readers than that could end the process.
        if (not isinstance(workers, int) or isinstance(workers, bool)
                or not 1 <= workers <= _native.SURVEY_MAX_WORKERS):
            raise ValueError(f"workers must be a whole number from 1 to "
                             f"{_native.SURVEY_MAX_WORKERS}, not {workers!r}")
        rows = _on_threads(entries, options, workers)
    return _table(rows)
