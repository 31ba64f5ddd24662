import './styles/main.css';

console.info('Vaskel Creator Studio page loaded');
