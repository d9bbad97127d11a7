#!/usr/bin/env python3
"""Writes the small generated seeds of the sample and mesh fuzz targets into corpus/.

The seeds are committed; run this again only to change them. The image seeds are tiny PNG and
JPEG files (grey, grey and alpha, RGB, RGBA) written once with stb_image_write.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def extended80(value):
    # The 80-bit IEEE extended number AIFF stores its sample rate in (positive integers).
    exponent = 16383 + int(value).bit_length() - 1
    mantissa = int(value) << (64 - int(value).bit_length())
    return struct.pack(">HQ", exponent, mantissa)


def aiff(frames, channels, bits, rate=44100, compression=None, float_data=False):
    samples = []
    for i in range(frames):
        for c in range(channels):
            samples.append(math.sin(i * 0.05 * (c + 1)) * math.exp(-i / frames))
    if float_data:
        data = b"".join(struct.pack(">f" if bits == 32 else ">d", s) for s in samples)
    else:
        width = (bits + 7) // 8
        full = (1 << (bits - 1)) - 1
        data = b"".join(
            (int(s * full) << (8 * width - bits)).to_bytes(width, "big", signed=True)
            for s in samples)
    comm = struct.pack(">hIh", channels, frames, bits) + extended80(rate)
    if compression is not None:
        comm += compression + b"\x00"  # and an empty name, padded
    chunks = b"COMM" + struct.pack(">i", len(comm)) + comm
    if len(comm) % 2:
        chunks += b"\x00"
    ssnd = struct.pack(">II", 0, 0) + data
    chunks += b"SSND" + struct.pack(">i", len(ssnd)) + ssnd
    kind = b"AIFC" if compression is not None else b"AIFF"
    if compression is not None:
        chunks = b"FVER" + struct.pack(">iI", 4, 0xA2805140) + chunks
    return b"FORM" + struct.pack(">i", 4 + len(chunks)) + kind + chunks


def ply(vertices, faces, colour, tex):
    lines = ["ply", "format ascii 1.0", "comment generated seed",
             "element vertex %d" % len(vertices),
             "property float x", "property float y", "property float z"]
    if colour:
        lines += ["property uchar red", "property uchar green", "property uchar blue",
                  "property uchar alpha"]
    if tex:
        lines += ["property float s", "property float t"]
    lines += ["element face %d" % len(faces), "property list uchar int vertex_indices",
              "end_header"]
    for i, (x, y, z) in enumerate(vertices):
        row = ["%g" % x, "%g" % y, "%g" % z]
        if colour:
            row += [str(i * 40 % 256), str(i * 90 % 256), "200", "255"]
        if tex:
            row += ["%g" % (x * 0.5 + 0.5), "%g" % (y * 0.5 + 0.5)]
        lines.append(" ".join(row))
    for f in faces:
        lines.append(" ".join([str(len(f))] + [str(i) for i in f]))
    return ("\n".join(lines) + "\n").encode()


def write(target, name, data):
    with open(os.path.join(HERE, "corpus", target, name), "wb") as out:
        out.write(data)


def main():
    write("sample", "stereo16.aif", aiff(200, 2, 16))
    write("sample", "mono8.aif", aiff(120, 1, 8, rate=22050))
    write("sample", "stereo24.aif", aiff(64, 2, 24, rate=48000))
    write("sample", "float32.aifc", aiff(64, 2, 32, compression=b"fl32", float_data=True))
    write("sample", "none12.aifc", aiff(50, 1, 12, rate=8000, compression=b"NONE"))
    cube = [(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    write("ply", "cube_colour_tex.ply", ply(cube, quads, True, True))
    write("ply", "triangle.ply", ply([(0, 0, 0), (1, 0, 0), (0, 1, 0)], [(0, 1, 2)], False,
                                     False))
    points = [(math.cos(i), math.sin(i), i * 0.01) for i in range(40)]
    write("ply", "points_colour.ply", ply(points, [], True, False))


if __name__ == "__main__":
    main()
