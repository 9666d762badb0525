# Reads an image with pycdlib (Rock Ridge or UDF names): every file into a
# folder, so the test can compare it with the sources, or one file's MD5
# sum, streamed, for files too big to copy.
# Usage: pycdlibread.py IMAGE rr|udf OUTDIR
#        pycdlibread.py IMAGE rr|udf --md5 PATH
import hashlib
import os
import sys

import pycdlib


class Md5Sink:
    def __init__(self):
        self.md5 = hashlib.md5()

    def write(self, data):
        self.md5.update(data)
        return len(data)


image, kind = sys.argv[1], sys.argv[2]
key = kind + '_path'
iso = pycdlib.PyCdlib()
iso.open(image)
if sys.argv[3] == '--md5':
    sink = Md5Sink()
    iso.get_file_from_iso_fp(sink, **{key: sys.argv[4]})
    print(sink.md5.hexdigest())
else:
    out = sys.argv[3]
    for path, dirs, files in iso.walk(**{key: '/'}):
        folder = os.path.join(out, path.lstrip('/'))
        os.makedirs(folder, exist_ok=True)
        for d in dirs:
            os.makedirs(os.path.join(folder, d), exist_ok=True)
        for name in files:
            with open(os.path.join(folder, name), 'wb') as target:
                iso.get_file_from_iso_fp(target, **{key: path.rstrip('/') + '/' + name})
iso.close()
