#!/usr/bin/env python3
"""Checks of the map tool's rules that the maps alone do not show: where the back wall goes,
where a background picture sits, how the earth darkens with depth, which tiles the decoration
characters place, and which sketch lines it refuses."""
import os
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ascii2tmj  # noqa: E402


class NamedTiles:
    """A stand-in tileset whose tile ids are its tile names."""

    def id(self, name):
        return name


class BackWall(unittest.TestCase):
    # A hall: a roof over columns 1 to 4, the sky at the sides and above.
    GRID = ["......",
            ".####.",
            "......",
            "......",
            "######"]

    def walls(self, dark=()):
        return ascii2tmj.back_wall_tiles(NamedTiles(), self.GRID, ascii2tmj.random.Random(1), set(dark))

    def test_the_wall_stands_under_the_roof_only(self):
        cells = self.walls()
        self.assertEqual(set(cells), {(x, y) for x in range(1, 5) for y in (2, 3)})

    def test_its_ends_by_the_sky_take_the_edge_tiles(self):
        cells = self.walls()
        for y in (2, 3):
            self.assertEqual(cells[(1, y)], "edge_l")
            self.assertEqual(cells[(4, y)], "edge_r")
            for x in (2, 3):
                self.assertTrue(cells[(x, y)].startswith("wall"), cells[(x, y)])

    def test_a_hidden_room_is_left_dark_and_edged(self):
        self.GRID = ["........",
                     ".######.",
                     "........",
                     "########"]
        cells = self.walls(dark={(3, 2), (4, 2)})
        self.assertNotIn((3, 2), cells)
        self.assertNotIn((4, 2), cells)
        # Beside the dark chamber the wall ends as it does by the sky.
        self.assertEqual(cells[(2, 2)], "edge_r")
        self.assertEqual(cells[(5, 2)], "edge_l")


class DeepTiles:
    """A ground tileset with every deep tile, ids its names."""
    names = ["fill", "fill_stones", "earth_roots", "earth_strata", "earth_deep", "earth_deep_stones",
             "earth_deepest", "earth_deepest_stones"]
    ids = {n: n for n in names}

    def id(self, name):
        return name


class NeverRoll:
    def random(self):
        return 1.0


class AlwaysRoll:
    def random(self):
        return 0.0


class DeepEarth(unittest.TestCase):
    # A ledge over deep ground with a pit through it, and a wall from the top of the map.
    GRID = ["#.....",
            "#.....",
            "#.....",
            "######",
            "###.##",
            "###.##",
            "###.##",
            "###.##"]

    def test_depth_counts_the_ground_up_to_the_air_and_runs_on_under_the_map(self):
        self.assertEqual(ascii2tmj.depth_of(self.GRID, 4, 3), 1)
        self.assertEqual(ascii2tmj.depth_of(self.GRID, 4, 7), 5)
        self.assertEqual(ascii2tmj.depth_of(self.GRID, 4, 9), 7, "two rows under the map's bottom")
        self.assertEqual(ascii2tmj.depth_of(self.GRID, 0, 1), 2, "the sky over the map is open")
        self.assertEqual(ascii2tmj.depth_of(self.GRID, 3, 5), 0, "the pit is air")

    def test_the_floor_under_a_stack_darkens_from_the_floor_beside_it(self):
        # A cage stand three wide and five tall on a floor four deep, a pillar one wide on
        # it further on, and a hill wider than the tool looks to both sides.
        grid = ["......................................",
                "....###....#.........................",
                "....###....#........#################",
                "....###....#........#################",
                "....###....#........#################",
                "....###....#........#################",
                "######################################",
                "######################################",
                "######################################",
                "######################################"]
        grid = [row.ljust(38, ".") for row in grid]
        cases = [((1, 6), 1, "the open floor"), ((1, 9), 4, "the open floor, three down"),
                 ((5, 6), 2, "the floor's top under the stand's middle"),
                 ((5, 8), 4, "two rows further down"), ((11, 6), 1, "the floor under the pillar"),
                 ((5, 3), 2, "the stand's own fill is lit by the air on its sides"),
                 ((29, 6), 5, "the middle of a wide hill darkens from its top"),
                 ((22, 4), 3, "a hill's side, open on one side only, darkens from its top"),
                 ((22, 6), 5, "and so does the floor under it"), ((5, 11), 7, "under the map's bottom")]
        for (x, y), depth, what in cases:
            self.assertEqual(ascii2tmj.depth_of(grid, x, y), depth, what)

    def test_the_fill_darkens_row_by_row_and_keeps_its_look_variants_at_their_depths(self):
        cases = [(2, NeverRoll(), None), (2, AlwaysRoll(), "earth_roots"), (3, AlwaysRoll(), "earth_strata"),
                 (4, NeverRoll(), "earth_deep"), (4, AlwaysRoll(), "earth_deep_stones"),
                 (5, NeverRoll(), "earth_deepest"), (9, AlwaysRoll(), "earth_deepest_stones")]
        for depth, rnd, tile in cases:
            self.assertEqual(ascii2tmj.deep_tile(DeepTiles(), depth, rnd), tile, depth)

    def test_a_material_without_deep_tiles_keeps_its_plain_fill(self):
        class Plain(DeepTiles):
            names = ["fill", "fill_stones"]
            ids = {n: n for n in names}
        for depth in (2, 3, 6):
            self.assertIsNone(ascii2tmj.deep_tile(Plain(), depth, AlwaysRoll()))


class Tiles3:
    """A background picture two rows high and two columns wide, tile ids from first = 1."""
    rows, columns, first = 2, 2, 1


class BackgroundPicture(unittest.TestCase):
    def rows_of(self, base, repeat_top=False):
        lw, lh, data = ascii2tmj.background_layer(Tiles3(), 2, 6, 0, 2, base, repeat_top)
        return [data[y * lw:(y + 1) * lw] for y in range(lh)]

    def test_by_default_its_bottom_is_the_maps_bottom_and_its_last_row_goes_on_below(self):
        rows = self.rows_of(None)
        self.assertEqual(rows[:4], [[0, 0]] * 4)
        self.assertEqual(rows[4], [1, 2])
        self.assertEqual(rows[5], [3, 4])
        self.assertEqual(rows[6:], [[3, 4]] * 2)

    def test_a_base_row_lifts_it(self):
        rows = self.rows_of(3)
        self.assertEqual(rows[0], [0, 0])
        self.assertEqual(rows[1], [1, 2])
        self.assertEqual(rows[2], [3, 4])
        self.assertEqual(rows[3:], [[3, 4]] * 5)

    def test_a_picture_without_sky_can_repeat_its_top_row_up_to_the_maps_top(self):
        for base, top in ((None, 4), (3, 1)):
            with self.subTest(base=base):
                rows = self.rows_of(base, repeat_top=True)
                self.assertEqual(rows[:top], [[1, 2]] * top)
                self.assertEqual(rows[top:top + 2], [[1, 2], [3, 4]])
                self.assertEqual(rows[top + 2:], [[3, 4]] * (8 - top - 2))


class SketchLines(unittest.TestCase):
    def parse(self, header):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write(header + "\n\n##..##\n######\n")
        try:
            return ascii2tmj.parse(f.name)
        finally:
            os.unlink(f.name)

    def test_background_options(self):
        cases = [("background: moor_far 0.9 0.5", {"name": "moor_far", "x": 0.9, "y": 0.5}),
                 ("background: moor_far 0.9 0.5 base=14", {"name": "moor_far", "x": 0.9, "y": 0.5, "base": 14}),
                 ("background: moor_far 0.9 0.5 tint=#ffffff",
                  {"name": "moor_far", "x": 0.9, "y": 0.5, "tint": "#ffffff"}),
                 ("background: moor_far 0.9 0.5 top=repeat", {"name": "moor_far", "x": 0.9, "y": 0.5, "top": "repeat"})]
        for line, want in cases:
            with self.subTest(line=line):
                self.assertEqual(self.parse(line)[3], [want])

    def test_bad_background_options_are_refused(self):
        for line in ["background: moor_far 0.9", "background: moor_far 0.9 0.5 base=low",
                     "background: moor_far 0.9 0.5 depth=3", "background: moor_far 0.9 0.5 top=sky"]:
            with self.subTest(line=line):
                with self.assertRaises(ascii2tmj.SketchError):
                    self.parse(line)


class Links(unittest.TestCase):
    def build(self, objects, grid):
        with tempfile.TemporaryDirectory() as d:
            sketch = os.path.join(d, "Linked.txt")
            with open(sketch, "w") as f:
                f.write(objects + "\n\n" + "\n".join(grid) + "\n")
            header, rows, objs, bgs, bld = ascii2tmj.parse(sketch)
        scenes = os.path.join(ascii2tmj.REPO, "content", "scenes")
        return ascii2tmj.build("Linked", header, rows, objs, bgs, bld, scenes, seed=1)

    def objects(self, m):
        return next(l for l in m["layers"] if l["type"] == "objectgroup")["objects"]

    def test_a_link_names_the_object_its_character_places(self):
        m = self.build("object: K Knight DoorToUnlock=@E\nobject: E Door LeadsTo=Town",
                       ["#.K..E.#", "########"])
        objs = self.objects(m)
        door = next(o for o in objs if o["type"] == "Door")
        knight = next(o for o in objs if o["type"] == "Knight")
        self.assertIn({"name": "DoorToUnlock", "type": "object", "value": door["id"]}, knight["properties"])

    def test_a_link_to_no_object_or_to_several_is_refused(self):
        for grid in (["#.K....#", "########"], ["#.KE.E.#", "########"]):
            with self.subTest(grid=grid[0]):
                with self.assertRaises(ascii2tmj.SketchError):
                    self.build("object: K Knight DoorToUnlock=@E\nobject: E Door LeadsTo=Town", grid)


class Pieces(unittest.TestCase):
    def build(self, header):
        with tempfile.TemporaryDirectory() as d:
            sketch = os.path.join(d, "Piece.txt")
            with open(sketch, "w") as f:
                f.write(header + "object: S Spikes\n\n" + "\n".join(["#..S..#", "#######"]) + "\n")
            parsed = ascii2tmj.parse(sketch)
        scenes = os.path.join(ascii2tmj.REPO, "content", "scenes")
        return ascii2tmj.build("Piece", *parsed, scenes, seed=1)

    def test_a_piece_brings_only_its_own_ground_and_objects(self):
        m = self.build("piece: yes\n")
        objs = next(l for l in m["layers"] if l["type"] == "objectgroup")["objects"]
        self.assertEqual([o["type"] for o in objs], ["Spikes"])
        self.assertNotIn("backgroundcolor", m)

    def test_a_scene_gets_its_camera_ui_and_materials(self):
        m = self.build("")
        objs = next(l for l in m["layers"] if l["type"] == "objectgroup")["objects"]
        self.assertEqual(sorted(o["type"] for o in objs),
                         ["LevelUISpawner", "MainCamera", "MaterialsRepo", "Spikes"])
        self.assertIn("backgroundcolor", m)


class CircusDecorations(unittest.TestCase):
    """The circus's characters, and a deco tileset answering for the built-in ones it draws."""

    def build(self, header, grid):
        with tempfile.TemporaryDirectory() as d:
            sketch = os.path.join(d, "Deco.txt")
            with open(sketch, "w") as f:
                f.write(header + "\n\n" + "\n".join(grid) + "\n")
            parsed = ascii2tmj.parse(sketch)
        scenes = os.path.join(ascii2tmj.REPO, "content", "scenes")
        m = ascii2tmj.build("Deco", *parsed, scenes, seed=1)
        return m, scenes

    def names(self, header, grid, layer="Deco"):
        """{(x, y): (tileset, frame name)} of the layer's cells."""
        m, scenes = self.build(header, grid)
        sets = sorted(((t["firstgid"], t["source"].split("/")[-1][:-4]) for t in m["tilesets"]), reverse=True)
        data = next(l for l in m["layers"] if l["name"] == layer)["data"]
        w = m["width"]
        out = {}
        for i, gid in enumerate(data):
            if gid:
                first, name = next((f, n) for f, n in sets if f <= gid)
                ts = ascii2tmj.Tileset(scenes, "tilesets", name)
                out[(i % w, i // w)] = (name, ts.names[gid - first])
        return out

    def test_each_circus_character_places_its_piece_standing_on_its_cell(self):
        # character, piece, its size in tiles (a run's cell is one tile)
        cases = [("A", "tent", 5, 4), ("{", "bigtop", 7, 5), ("]", "wagon", 4, 3), ("[", "cage", 3, 2),
                 ("(", "booth", 2, 3), (")", "posters", 2, 2), ("|", "pole", 1, 4), (";", "bucket", 1, 1),
                 (":", "hay", 1, 1)]
        for c, piece, pw, ph in cases:
            with self.subTest(character=c):
                grid = ["." * 11] * 5 + ["....." + c + "....."] + ["#" * 11]
                cells = self.names("tileset: circus_earth\ndeco: circus_deco", grid)
                want = {}
                for cy in range(ph):
                    for cx in range(pw):
                        frame = piece if pw == ph == 1 else f"{piece}-x{cx}-y{cy}"
                        want[(5 - (pw - 1) // 2 + cx, 5 - (ph - 1) + cy)] = ("circus_deco", frame)
                self.assertEqual(cells, want)

    def test_the_strings_and_the_kerb_are_runs(self):
        for c, run in (("V", "bunting_"), ('"', "lights_"), ("_", "kerb_")):
            with self.subTest(character=c):
                cells = self.names("deco: circus_deco", [c * 3 + "." + c, "#####"])
                self.assertEqual([cells[(x, 0)][1] for x in (0, 1, 2, 4)],
                                 [run + "l", run + "m", run + "r", run + "1"])

    def test_the_deco_tileset_answers_for_the_built_in_characters_it_draws(self):
        grid = ["xu.q.t.F", "########"]
        # x, u, q, t, F: (tileset, frame) under each deco set
        cases = [("deco: circus_deco", [("circus_deco", "crate"), ("circus_deco", "barrel"),
                                        ("circus_deco", "lantern-x0-y1"), ("circus_deco", "tuft"),
                                        ("circus_deco", "fence_1")]),
                 ("", [("town_buildings", "crate"), ("town_buildings", "barrel"),
                       ("graveyard_deco", "lantern-x0-y1"), ("moor_deco", "tuft"), ("graveyard_deco", "fence_1")])]
        for header, want in cases:
            with self.subTest(header=header or "the default deco"):
                cells = self.names(header, grid)
                self.assertEqual([cells[(x, 0)] for x in (0, 1, 3, 5, 7)], want)

    def test_the_rings_kerb_is_a_ground_of_its_own_that_joins_the_sawdust(self):
        cells = self.names("tileset: circus_earth", ["..---..", "#######"], layer="Ground")
        self.assertEqual([cells[(x, 0)] for x in (2, 3, 4)],
                         [("circus_ground", "corner_tl"), ("circus_ground", "top"), ("circus_ground", "corner_tr")])
        self.assertEqual(cells[(3, 1)][0], "circus_earth")
        self.assertEqual(cells[(0, 1)], ("circus_earth", "top"))

    def test_a_wagons_wooden_body_is_a_ground_of_its_own_on_its_axle_blocks(self):
        cells = self.names("tileset: circus_earth", ["........", ".WWWW...", ".-..-...", "########"], layer="Ground")
        self.assertEqual([cells[(x, 1)] for x in (1, 2, 4)],
                         [("wagon_floor", "corner_tl"), ("wagon_floor", "platform_m"), ("wagon_floor", "corner_tr")])
        self.assertEqual(cells[(1, 2)][0], "circus_ground")
        self.assertEqual(cells[(6, 3)], ("circus_earth", "top"))



class FarSkies(unittest.TestCase):
    """A far sky with a moon repeats across the level: its repeat must be longer than the widest
    view and the moon together, or a wide screen zoomed out shows two moons at once."""

    @staticmethod
    def moons(art):
        """The picture's width and the columns its moon spans (runs of at least 12 pixels of
        the moon's pale face h in a row), from an art file's first frame."""
        width, rows, in_frame = None, [], False
        for line in art.splitlines():
            line = line.strip()
            if line.startswith("cell "):
                width = int(line.split()[1])
            elif line.startswith("frame "):
                if rows:
                    break
                in_frame = True
            elif in_frame and line and " " not in line and not line.startswith("#"):
                rows.append(line)
            elif rows:
                break
        cols = set()
        for row in rows:
            for run in re.finditer(r"h{12,}", row):
                cols.update(range(run.start(), run.end()))
        return width, cols

    def test_no_view_shows_two_moons(self):
        folder = os.path.join(ascii2tmj.ART_DIR, "Backgrounds")
        widest = ascii2tmj.VIEW_W * 16
        checked = 0
        for name in sorted(f for f in os.listdir(folder) if f.endswith(".art")):
            with open(os.path.join(folder, name)) as f:
                width, cols = self.moons(f.read())
            if not cols:
                continue
            checked += 1
            with self.subTest(art=name):
                span = max(cols) - min(cols) + 1
                self.assertGreaterEqual(width - span, widest,
                                        f"{name} repeats every {width} px: a {widest} px view shows its moon twice")
        self.assertGreater(checked, 0, "no far sky with a moon found")

    def test_the_moon_finder_sees_a_moon_and_not_the_stars(self):
        art = "sheet s\ncell 40 3\nframe 1\n" + "\n".join(["h.h.h.h" + "." * 33, "." * 4 + "h" * 14 + "." * 22,
                                                         "w" * 40]) + "\n"
        self.assertEqual(self.moons(art), (40, set(range(4, 18))))


class MapsFollowTheirSketches(unittest.TestCase):
    """Every map made from a sketch is the one its sketch makes today: a sketch edited without
    making its map again, or a map edited by hand, shows up here."""

    def test_every_sketched_map_is_made_from_its_sketch(self):
        repo = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        sketches = os.path.join(repo, "tools", "levels", "sketches")
        checked = 0
        for folder, _, files in os.walk(sketches):
            for name in sorted(f for f in files if f.endswith(".txt")):
                rel = os.path.relpath(os.path.join(folder, name), sketches)[:-len(".txt")] + ".tmj"
                maps = [os.path.join(repo, "content", "scenes", rel),
                        os.path.join(repo, "tests", "fixtures", "scenes", os.path.basename(rel))]
                found = [m for m in maps if os.path.exists(m)]
                if not found:
                    continue
                with self.subTest(sketch=rel):
                    with open(found[0]) as f:
                        self.assertTrue(f.read() == ascii2tmj.make(os.path.join(folder, name), found[0]),
                                        f"{found[0]} is not what its sketch makes: run the map tool on it")
                checked += 1
        self.assertGreater(checked, 0)

if __name__ == "__main__":
    unittest.main()
