# The compiled part of the module: the package exports and types its names.
from . import *
