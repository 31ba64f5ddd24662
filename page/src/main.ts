// Entry of the editor page: runs start-up once, as soon as the module is loaded.
import './styles/index.css';
import { launchPage } from './ui/launch';

void launchPage();
