"""A write-only stream for the test scripts that make zips: zipfile writes data descriptors after
each entry when it cannot seek back."""
import io


class Unseekable(io.RawIOBase):
    def __init__(self, target):
        self.target = target

    def writable(self):
        return True

    def seekable(self):
        return False

    def write(self, data):
        self.target.write(data)
        return len(data)
