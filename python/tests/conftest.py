import os

import pytest

CORPUS = os.environ.get("PCLFILTER_CORPUS_DIR", "")
SAMPLES = os.environ.get("PCLFILTER_SAMPLES_DIR",
                         os.path.join(os.path.dirname(__file__), "..", "..", "samples"))


@pytest.fixture
def corpus():
    """The public corpus directory; the test is skipped without it."""
    if not CORPUS or not os.path.isdir(CORPUS):
        pytest.skip("the public corpus is not here")
    return CORPUS


@pytest.fixture
def sample():
    return os.path.join(SAMPLES, "sample.pcl")
