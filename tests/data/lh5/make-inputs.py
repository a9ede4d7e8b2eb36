#!/usr/bin/env python3
# Writes the plain inputs of the lh5 fixtures (deterministic pseudo-random text).
import random
words = ("katalog jednotka soubor slozka archiv obsah popis nahled komentar databaze "
         "disk hledani export velikost datum cas kopie hodnoceni kategorie zdroj").split()
def text(seed, size):
    r = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        line = " ".join(r.choice(words) for _ in range(r.randint(3, 12)))
        out += (line + "\r\n").encode()
    return bytes(out[:size])
open("small.txt", "wb").write(text(1, 600))
open("text20000.txt", "wb").write(text(2, 20000))
data = bytearray(text(3, 60000))
r = random.Random(4)
data += bytes(r.getrandbits(8) for _ in range(10000))  # an incompressible tail
open("mixed70000.bin", "wb").write(bytes(data))
